#pragma once

#include <QString>
#include <QStringList>

// Programs that Ferrowick's programs start themselves (the page renderer, the full command
// line) and the modules they load lie next to the running program in a build and in
// ../libexec/ferrowick once installed.
namespace CompanionProgram {

// The executable called `name` in those folders, then in `moreFolders`; empty when none is.
QString find(const QString& name, const QStringList& moreFolders = {});

// A module of ours (a shared library loaded when a job needs it) called `name` in the same
// folders; empty when none is. Installed libraries need not be executable.
QString findModule(const QString& name);

}  // namespace CompanionProgram
