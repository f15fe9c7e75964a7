#include "services/media_engine/engine_process.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QElapsedTimer>

namespace {

// Standard error is cut back to its last MiB whenever it grows past two: the failure reason
// and the log tail are both read from the end of the output.
constexpr qsizetype stderrKeep = 1 << 20;
constexpr qsizetype stderrCutAt = 2 << 20;

// Called through syscall(2): the wrappers of Debian 12's C library are declared without C
// linkage and cannot be linked from C++.
int openPidfd(qint64 pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

void killThroughPidfd(int fd) {
    ::syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0);
}

constexpr std::chrono::milliseconds startLimit{10'000};
constexpr std::chrono::milliseconds reapLimit{5'000};

}  // namespace

EngineProcess::EngineProcess(QString program, QStringList arguments)
    : process_(std::make_unique<QProcess>()) {
    process_->setProgram(program);
    process_->setArguments(arguments);
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    process_->setReadChannel(QProcess::StandardOutput);
    // The engine must never wait for keyboard input from us.
    process_->setStandardInputFile(QProcess::nullDevice());
    // The engine dies with us: a Ferrowick killed outright (SIGKILL, a crash, a second
    // Ctrl+C) must not leave an encode running. The signal follows the thread that started
    // the child, which waits for it to end, so it never fires while the run is wanted.
    const pid_t parent = ::getpid();
    process_->setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) {
            // The parent died before the request took effect.
            ::_exit(127);
        }
    });
}

EngineProcess::~EngineProcess() {
    if (process_->state() != QProcess::NotRunning) {
        kill();
        process_->kill();
        process_->waitForFinished(static_cast<int>(reapLimit.count()));
    }
    const int fd = pidfd_.exchange(-1);
    if (fd >= 0) {
        ::close(fd);
    }
}

bool EngineProcess::start() {
    process_->start();
    if (!process_->waitForStarted(static_cast<int>(startLimit.count()))) {
        return false;
    }
    // A pidfd names this very process: killing through it cannot hit another process that
    // happened to get the same pid after the child was reaped.
    pidfd_.store(openPidfd(process_->processId()));
    if (killed_.load()) {
        kill();
    }
    return true;
}

bool EngineProcess::waitSlice(std::chrono::milliseconds slice) {
    if (process_->state() == QProcess::NotRunning) {
        drain();
        return false;
    }
    if (killed_.load() && pidfd_.load() < 0) {
        // Without a pidfd the kill asked for by another thread is carried out here.
        process_->kill();
    }
    QElapsedTimer timer;
    timer.start();
    const bool gotOutput = process_->waitForReadyRead(static_cast<int>(slice.count()));
    if (!gotOutput && process_->state() != QProcess::NotRunning) {
        // waitForReadyRead returns at once when the child has closed its standard output;
        // wait for the rest of the slice for the child itself.
        const qint64 left = slice.count() - timer.elapsed();
        if (left > 0) {
            process_->waitForFinished(static_cast<int>(left));
        }
    }
    drain();
    return process_->state() != QProcess::NotRunning;
}

bool EngineProcess::waitForEnd(std::chrono::milliseconds limit) {
    QElapsedTimer timer;
    timer.start();
    while (waitSlice(std::chrono::milliseconds(100))) {
        if (timer.elapsed() >= limit.count()) {
            return false;
        }
    }
    return true;
}

QByteArray EngineProcess::takeStandardOutput() {
    QByteArray out;
    out.swap(stdout_);
    return out;
}

QString EngineProcess::standardErrorText() const {
    return QString::fromUtf8(stderr_);
}

void EngineProcess::kill() {
    killed_.store(true);
    const int fd = pidfd_.load();
    if (fd >= 0) {
        killThroughPidfd(fd);
    }
}

bool EngineProcess::crashed() const {
    return process_->exitStatus() == QProcess::CrashExit;
}

int EngineProcess::exitCode() const {
    return process_->exitCode();
}

QString EngineProcess::errorText() const {
    return process_->errorString();
}

void EngineProcess::drain() {
    const QByteArray out = process_->readAllStandardOutput();
    if (stdoutLimit_ < 0) {
        stdout_.append(out);
    } else if (stdout_.size() + out.size() <= stdoutLimit_) {
        stdout_.append(out);
    } else {
        stdout_.append(out.left(stdoutLimit_ - stdout_.size()));
        stdoutOverflowed_ = true;
    }
    stderr_.append(process_->readAllStandardError());
    if (stderr_.size() > stderrCutAt) {
        qsizetype from = stderr_.size() - stderrKeep;
        const qsizetype lineStart = stderr_.indexOf('\n', from);
        if (lineStart >= 0) {
            from = lineStart + 1;
        }
        stderr_.remove(0, from);
    }
}
