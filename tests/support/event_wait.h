#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QThread>
#include <functional>

// Runs the event loop until a condition holds or the time limit passes; answers whether it
// held. Tests use it to let queued continuations and progress reports arrive.
inline bool processEventsUntil(const std::function<bool()>& done, int limitMs = 30000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

template <typename T>
bool waitFor(const QFuture<T>& future, int limitMs = 60000) {
    return processEventsUntil([&] { return future.isFinished(); }, limitMs);
}
