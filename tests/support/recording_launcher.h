#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QUrl>

#include "services/desktop/desktop_launcher.h"

// A desktop that answers as a test tells it and remembers what it was asked. Screens reach it
// from worker threads, so what it remembers is guarded.
class RecordingLauncher : public DesktopLauncher {
public:
    OpenAnswer openAnswer = OpenAnswer::opened;
    ShareAnswer shareAnswer = ShareAnswer::shared;
    bool composeAnswer = true;

    OpenAnswer open(const QString& path) override {
        const QMutexLocker lock(&mutex_);
        opened_.append(path);
        return openAnswer;
    }

    ShareAnswer share(const QStringList& paths, const QString&) override {
        const QMutexLocker lock(&mutex_);
        shared_.append(paths);
        return shareAnswer;
    }

    bool compose(const QUrl& mailto) override {
        const QMutexLocker lock(&mutex_);
        composed_.append(mailto);
        return composeAnswer;
    }

    QStringList opened() const {
        const QMutexLocker lock(&mutex_);
        return opened_;
    }
    QList<QStringList> shared() const {
        const QMutexLocker lock(&mutex_);
        return shared_;
    }
    QList<QUrl> composed() const {
        const QMutexLocker lock(&mutex_);
        return composed_;
    }

private:
    mutable QMutex mutex_;
    QStringList opened_;
    QList<QStringList> shared_;
    QList<QUrl> composed_;
};
