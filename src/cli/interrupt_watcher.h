#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

// Turns Ctrl+C (SIGINT), SIGTERM and SIGHUP into a Qt signal on the main thread. A second Ctrl+C
// while the first is being handled ends the process at once.
class InterruptWatcher : public QObject {
    Q_OBJECT

public:
    explicit InterruptWatcher(QObject* parent = nullptr);
    ~InterruptWatcher() override;

Q_SIGNALS:
    void interrupted();

private:
    static void _onSignal(int number);
    void _drain();

    std::unique_ptr<QSocketNotifier> notifier_;
};
