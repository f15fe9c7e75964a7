#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <optional>

#include "services/media_engine/ffmpeg_service.h"
#include "utils/duration.h"

// What the screens ask about the draft's files: a clip's length, a video's size and a
// picture's size. Each is probed once per path on a background thread and kept for the run;
// probed() tells the watchers that an answer arrived.
class MediaProbes : public QObject {
    Q_OBJECT

public:
    template <typename T>
    using Answer = std::optional<std::optional<T>>;  // outer none: not known yet

    using SizeProbe = std::function<std::optional<QSize>(const QString&)>;

    explicit MediaProbes(FfmpegService& ffmpeg, QObject* parent = nullptr);
    ~MediaProbes() override;

    // Pictures are measured by this instead of the media engine once it is set.
    void setImageProbe(SizeProbe probe);

    Answer<Duration> mediaDuration(const QString& path);
    Answer<QSize> mediaDimensions(const QString& path);
    Answer<QSize> imageDimensions(const QString& path);

Q_SIGNALS:
    void probed(const QString& path);

private:
    template <typename T>
    Answer<T> _lookup(QHash<QString, std::optional<T>>& cache, QSet<QString>& pending,
                      const QString& path, std::function<std::optional<T>(const QString&)> probe);

    FfmpegService& ffmpeg_;
    SizeProbe imageProbe_;
    QMutex mutex_;
    QHash<QString, std::optional<Duration>> durations_;
    QHash<QString, std::optional<QSize>> mediaSizes_;
    QHash<QString, std::optional<QSize>> imageSizes_;
    QSet<QString> pendingDurations_;
    QSet<QString> pendingMediaSizes_;
    QSet<QString> pendingImageSizes_;
    QThreadPool* pool_;
};
