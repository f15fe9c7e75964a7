#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <memory>

// One child process of the media engine, driven with blocking waits from a thread that has no
// event loop (the conversion worker, a probe on the thread pool). Both output pipes are drained
// on every wait so the child never blocks on a full pipe; standard error keeps only its tail,
// because a damaged input can make the engine print warnings without end.
class EngineProcess {
public:
    EngineProcess(QString program, QStringList arguments);
    // A child that is still running is killed and reaped: no engine outlives its caller.
    ~EngineProcess();

    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    // Starts the child; false when it could not be started (see errorText()).
    bool start();

    // Waits at most `slice` for new output or for the child to end. Returns whether the child
    // is still running afterwards.
    bool waitSlice(std::chrono::milliseconds slice);

    // Waits for the child to end (up to `limit`); true when it has ended.
    bool waitForEnd(std::chrono::milliseconds limit);

    // Standard output received since the previous call.
    QByteArray takeStandardOutput();

    // Everything received on standard output so far, up to `limit` bytes; the flag tells
    // whether more arrived than was kept.
    QByteArray standardOutput() const { return stdout_; }
    bool standardOutputOverflowed() const { return stdoutOverflowed_; }

    // The last part of standard error (at least the last MiB of it).
    QString standardErrorText() const;

    // Sends SIGKILL to the child at once. Safe from any thread, and harmless once the child
    // has ended: the signal goes through a pidfd, so it can never reach a recycled pid.
    void kill();

    bool wasKilled() const { return killed_.load(); }
    bool crashed() const;
    int exitCode() const;
    QString errorText() const;

    // Keeps all of standard output (up to this many bytes) instead of handing it out with
    // takeStandardOutput(); used for listings and probes, whose whole answer is needed.
    void keepStandardOutput(qsizetype limit) { stdoutLimit_ = limit; }

private:
    void drain();

    std::unique_ptr<QProcess> process_;
    QByteArray stdout_;
    qsizetype stdoutLimit_ = -1;  // -1: hand out with takeStandardOutput()
    bool stdoutOverflowed_ = false;
    QByteArray stderr_;
    std::atomic<int> pidfd_{-1};
    std::atomic<bool> killed_{false};
};
