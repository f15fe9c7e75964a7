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

// The binary's path in the build tree.
QString cliPath();
