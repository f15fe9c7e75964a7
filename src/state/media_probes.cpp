/*
 * Answers questions about a file's length or size from a cache and fills the gaps on the thread
 * pool. A first question about a path returns none at once and starts a probe; the answer goes
 * into the cache, then probed() is sent, and a watcher asks again to read it. The caches and
 * pending sets are shared with the pool's threads, so they are read and changed only under mutex_.
 */
#include "state/media_probes.h"

#include <QThreadPool>
#include <QtConcurrent>

MediaProbes::MediaProbes(FfmpegService& ffmpeg, QObject* parent)
    : QObject(parent), ffmpeg_(ffmpeg), pool_(QThreadPool::globalInstance()) {}

MediaProbes::~MediaProbes() {
    // Running probes post their answers to this object; let them finish first.
    pool_->waitForDone();
}

void MediaProbes::setImageProbe(SizeProbe probe) {
    imageProbe_ = std::move(probe);
}

template <typename T>
MediaProbes::Answer<T> MediaProbes::_lookup(QHash<QString, std::optional<T>>& cache,
                                            QSet<QString>& pending, const QString& path,
                                            std::function<std::optional<T>(const QString&)> probe) {
    {
        QMutexLocker lock(&mutex_);
        const auto found = cache.constFind(path);
        // A probe that found nothing is cached too: it comes back as a known answer with no value
        // inside, so the path is not probed again.
        if (found != cache.constEnd()) {
            return *found;
        }
        if (pending.contains(path)) {
            return std::nullopt;
        }
        pending.insert(path);
    }
    (void)QtConcurrent::run(pool_, [this, &cache, &pending, path, probe] {
        // Runs without the lock, so a slow probe does not hold up other lookups.
        const std::optional<T> answer = probe(path);
        {
            QMutexLocker lock(&mutex_);
            cache.insert(path, answer);
            pending.remove(path);
        }
        // Queued so that the signal is sent on this object's thread, not the pool's.
        QMetaObject::invokeMethod(
            this, [this, path] { Q_EMIT probed(path); }, Qt::QueuedConnection);
    });
    return std::nullopt;
}

MediaProbes::Answer<Duration> MediaProbes::mediaDuration(const QString& path) {
    return _lookup<Duration>(durations_, pendingDurations_, path,
                             [this](const QString& p) { return ffmpeg_.probeDuration(p); });
}

MediaProbes::Answer<QSize> MediaProbes::mediaDimensions(const QString& path) {
    return _lookup<QSize>(mediaSizes_, pendingMediaSizes_, path,
                          [this](const QString& p) { return ffmpeg_.probeDimensions(p); });
}

MediaProbes::Answer<QSize> MediaProbes::imageDimensions(const QString& path) {
    SizeProbe probe =
        imageProbe_ ? imageProbe_
                    : SizeProbe([this](const QString& p) { return ffmpeg_.probeDimensions(p); });
    return _lookup<QSize>(imageSizes_, pendingImageSizes_, path, probe);
}
