#pragma once

#include <QString>

// Failures the user never sees are written to standard output for whoever runs the program
// from a terminal or collects its output: one line naming what failed, the path and the
// error, then the stack of the code that caught it.
namespace DiagnosticLog {

// Writes `line`, a line feed and the current stack trace, and flushes.
void writeFailure(const QString& line);

}  // namespace DiagnosticLog
