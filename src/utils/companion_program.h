#pragma once

#include <QString>
#include <QStringList>

// Programs that Ferrowick's programs start themselves (the page renderer, the full command
// line) lie next to the running program in a build and in ../libexec/ferrowick once installed.
namespace CompanionProgram {

// The executable called `name` in those folders, then in `moreFolders`; empty when none is.
QString find(const QString& name, const QStringList& moreFolders = {});

}  // namespace CompanionProgram
