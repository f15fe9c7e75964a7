#pragma once

#include <QString>
#include <QStringList>

// Runs the real ferrowick-convert binary of this build and collects what it said.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

CliRun runCli(const QStringList& arguments, const QString& workingDirectory = QString(),
              int timeoutMs = 600000);

// The same with standard error on a terminal of 200 columns (a pseudo-terminal), as when a
// person runs the program; standard output stays a pipe. `err` holds what the terminal showed.
CliRun runCliOnTerminal(const QStringList& arguments, const QString& workingDirectory,
                        int timeoutMs = 600000);

// The binary's path in the build tree.
QString cliPath();
