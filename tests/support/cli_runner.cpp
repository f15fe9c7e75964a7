/*
 * Starts the command line program and gathers its exit code and both output streams. One way uses
 * QProcess with pipes; the other forks by hand so that standard error can be a pseudo-terminal
 * while standard output stays a pipe. Both give up after a time limit and then leave the exit code
 * at -1.
 */
#include "support/cli_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <vector>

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
        // Collects the killed process before QProcess is destroyed. The result goes back without
        // any output.
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

namespace {

// Reads what is there; false once the other side is gone (a terminal says so with EIO).
bool readInto(int fd, QByteArray& into) {
    char buffer[4096];
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count > 0) {
        into.append(buffer, count);
        return true;
    }
    // An interrupted read counts as still open, so the caller tries again; zero bytes or another
    // error ends the stream.
    return count < 0 && errno == EINTR;
}

}  // namespace

CliRun runCliOnTerminal(const QStringList& arguments, const QString& workingDirectory,
                        int timeoutMs) {
    CliRun run;
    int terminal = -1;
    int terminalSide = -1;
    winsize size = {};
    size.ws_row = 24;
    size.ws_col = 200;
    int output[2] = {-1, -1};
    if (::openpty(&terminal, &terminalSide, nullptr, nullptr, &size) != 0 ||
        ::pipe2(output, O_CLOEXEC) != 0) {
        return run;
    }
    // Everything the child needs is made before fork(): after it, only exec may follow.
    std::vector<QByteArray> words = {QFile::encodeName(cliPath())};
    for (const QString& argument : arguments) {
        words.push_back(argument.toLocal8Bit());
    }
    // These pointers lead into the byte arrays in words, so words must not change from here until
    // exec.
    std::vector<char*> argv;
    for (QByteArray& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const QByteArray folder = QFile::encodeName(workingDirectory);
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(folder.constData()) != 0 || ::dup2(nothing, STDIN_FILENO) < 0 ||
            ::dup2(output[1], STDOUT_FILENO) < 0 || ::dup2(terminalSide, STDERR_FILENO) < 0) {
            ::_exit(127);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(nothing);
    ::close(terminalSide);
    ::close(output[1]);

    // The parent has closed its copies of the child's ends by now. While it held them, neither
    // stream would ever report its end.
    QByteArray out;
    QByteArray err;
    bool outOpen = true;
    bool errOpen = true;
    QElapsedTimer timer;
    timer.start();
    // Both streams are drained in one loop, since a child blocked on a full pipe or terminal would
    // never finish. The poll wakes every 100 ms to check the time limit.
    while ((outOpen || errOpen) && timer.elapsed() < timeoutMs) {
        pollfd fds[2] = {{output[0], POLLIN, 0}, {terminal, POLLIN, 0}};
        if (::poll(fds, 2, 100) < 0 && errno != EINTR) {
            break;
        }
        if (outOpen && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            outOpen = readInto(output[0], out);
        }
        if (errOpen && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            errOpen = readInto(terminal, err);
        }
    }
    if (outOpen || errOpen) {
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(output[0]);
    ::close(terminal);
    // The exit code is set only for a normal exit with both streams read to their end. Output
    // gathered before a timeout is still returned.
    if (!outOpen && !errOpen && WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
    }
    run.out = QString::fromUtf8(out);
    run.err = QString::fromUtf8(err);
    return run;
}
