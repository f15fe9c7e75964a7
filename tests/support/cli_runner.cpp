#include "support/cli_runner.h"

#include <QDir>
#include <QProcess>

QString cliPath() {
    return QDir(QStringLiteral(FERROWICK_BINARY_DIR)).filePath("ferrowick-convert");
}

CliRun runCli(const QStringList& arguments, const QString& workingDirectory, int timeoutMs) {
    QProcess process;
    if (!workingDirectory.isEmpty()) {
        process.setWorkingDirectory(workingDirectory);
    }
    process.start(cliPath(), arguments);
    CliRun run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
