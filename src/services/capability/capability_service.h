#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "models/format_availability.h"
#include "models/image_options.h"
#include "models/media_kind.h"
#include "services/capability/heif_support.h"
#include "services/media_engine/ffmpeg_service.h"
#include "services/ocr/ocr_engine.h"

// Decides which outputs this installation can produce for an input, and why not, from what
// the media engine build contains, the picture engines' routing, libheif and text
// recognition. The format grid greys out what is not available.
//
// Answers are cached for the life of the process under "{kind}:{input}>{output}", with
// ":edited" for pictures with edits, and never recomputed. Asking may run the media engine or
// load a library the first time, so the window asks from the thread pool; any thread may ask.
class CapabilityService {
public:
    // `ocr` may be null: a build without text recognition. `heif` answers for libheif
    // (`LibvipsHeifSupport` in the product).
    CapabilityService(FfmpegService& ffmpeg, OcrEngine* ocr, std::shared_ptr<HeifSupport> heif);

    // Lists the engine's encoders and decoders and tries the HEIC encoder once, so the first
    // file the user adds is answered at once. Never raises.
    void warmUp();

    FormatAvailability resolve(const std::optional<ImageOptions>& imageOptions,
                               const QString& inputId, MediaKind kind, const QString& outputId);

    // One answer per output, in the same order.
    std::vector<FormatAvailability> resolveAll(const std::optional<ImageOptions>& imageOptions,
                                               const QString& inputId, MediaKind kind,
                                               const QStringList& outputIds);

    // The answers when every one of them is cached already, otherwise none. Never blocks on
    // the engine, so the UI thread can use it to skip a trip to the thread pool.
    std::optional<std::vector<FormatAvailability>> cachedAll(
        const std::optional<ImageOptions>& imageOptions, const QString& inputId, MediaKind kind,
        const QStringList& outputIds) const;

    static QString cacheKey(MediaKind kind, const QString& inputId, const QString& outputId,
                            bool edited);

    // The encoder each output needs, by format id; empty when it needs no check. MP4 and MOV
    // name the preferred H.264 encoder; either H.264 encoder satisfies them.
    static QString requiredEncoder(const QString& outputId);

private:
    FormatAvailability _compute(const std::optional<ImageOptions>& imageOptions,
                                const QString& inputId, MediaKind kind, const QString& outputId);
    FormatAvailability _encoderCheck(const QString& outputId);
    FormatAvailability _textRecognitionCheck(const QString& outputId);
    FormatAvailability _imageCheck(const QString& inputId, const QString& outputId, bool edited);
    bool _canReadHeifInput(const QString& inputId);

    // The engine's lists, or none when they cannot be told (an empty list counts as such).
    std::optional<QSet<QString>> _safeEncoders();
    std::optional<QSet<QString>> _safeDecoders();
    bool _hasEncoder(const QString& name);

    FfmpegService& ffmpeg_;
    OcrEngine* ocr_;
    std::shared_ptr<HeifSupport> heif_;

    mutable std::mutex cacheMutex_;
    QHash<QString, FormatAvailability> cache_;
};
