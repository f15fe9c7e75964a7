#pragma once

#include <QString>

// The folder given with --output-dir, made when missing and checked for writing; raises
// UsageError when nothing can be written there. Answers its absolute path.
QString usableOutputFolder(const QString& given);
