/*
 * Runs the xdg tools as child processes and maps their exit codes to answers. All three operations
 * go through runTool, which blocks the caller until the tool ends or the time limit passes.
 */
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "services/desktop/desktop_launcher.h"

namespace {

// Runs a tool and waits for it; -1 when it could not be started or did not finish.
int runTool(const QString& program, const QStringList& arguments) {
    const QString executable =
        QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
    if (executable.isEmpty()) {
        return -1;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(executable, arguments);
    // The wait lasts at most 30 seconds and also fails when the tool never started. A tool still
    // running then is killed, and a crash counts as no answer.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        return -1;
    }
    return process.exitCode();
}

}  // namespace

XdgDesktopLauncher::XdgDesktopLauncher(QString openProgram, QString mailProgram)
    : openProgram_(std::move(openProgram)), mailProgram_(std::move(mailProgram)) {}

DesktopLauncher::OpenAnswer XdgDesktopLauncher::open(const QString& path) {
    // An absolute path starts with a slash, so a file named "-x" cannot be taken for a switch.
    switch (runTool(openProgram_, {QFileInfo(path).absoluteFilePath()})) {
        case 0:
            return OpenAnswer::opened;
        case 2:
            return OpenAnswer::missing;
        case 3:
        case -1:
            return OpenAnswer::noApp;
        default:
            return OpenAnswer::failed;
    }
}

DesktopLauncher::ShareAnswer XdgDesktopLauncher::share(const QStringList& paths,
                                                       const QString& subject) {
    QStringList arguments;
    if (!subject.isEmpty()) {
        arguments << QStringLiteral("--subject") << subject;
    }
    // Each file gets its own --attach, so two files give four arguments after the optional
    // subject.
    for (const QString& path : paths) {
        arguments << QStringLiteral("--attach") << QFileInfo(path).absoluteFilePath();
    }
    return runTool(mailProgram_, arguments) == 0 ? ShareAnswer::shared : ShareAnswer::unavailable;
}

bool XdgDesktopLauncher::compose(const QUrl& mailto) {
    // xdg-email knows the desktop's mail client; where it is missing or fails, the opener
    // may still have a handler for mailto: addresses.
    const QString address = mailto.toString(QUrl::FullyEncoded);
    // The opener runs only if the first tool did not exit with 0, so the two waits can add up to
    // about a minute.
    return runTool(mailProgram_, {address}) == 0 || runTool(openProgram_, {address}) == 0;
}
