/*
 * Answers whether an input can be turned into an output here, with a reason when it cannot.
 * resolve() looks in the cache and on a miss calls _compute(), which sends audio and video to the
 * encoder check, documents to the text recognition check where needed, and pictures to a longer
 * chain that can end in either of these. cacheMutex_ guards the cache alone and is not held while
 * an answer is worked out. cachedAll() only reads what resolve() has stored.
 */
#include "services/capability/capability_service.h"

#include <QHash>

#include "models/format_registry.h"
#include "services/image/engine_router.h"

namespace {

const QString h264Preferred = QStringLiteral("libopenh264");
// The Linux stand-in: where OpenH264 is not built in, libx264 writes the same H.264.
const QString h264Alternative = QStringLiteral("libx264");

QString labelOf(const QString& id) {
    const FormatSpec* spec = FormatRegistry::spec(id);
    // An id the registry does not know is shown in capitals, so "xyz" reads "XYZ".
    return spec ? spec->label : id.toUpper();
}

bool isH264Output(const QString& outputId) {
    return outputId == QLatin1String("mp4") || outputId == QLatin1String("mov");
}

// A listing that throws and one that comes back empty both mean "unknown". Taken literally, an
// empty set would rule out every output that needs an encoder.
std::optional<QSet<QString>> safeList(const std::function<QSet<QString>()>& list) {
    try {
        QSet<QString> names = list();
        if (names.isEmpty()) {
            return std::nullopt;
        }
        return names;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

// The engine and the text recognition are held without ownership, so both must outlive this
// service; the HEIF support is shared.
CapabilityService::CapabilityService(FfmpegService& ffmpeg, OcrEngine* ocr,
                                     std::shared_ptr<HeifSupport> heif)
    : ffmpeg_(ffmpeg), ocr_(ocr), heif_(std::move(heif)) {}

void CapabilityService::warmUp() {
    // The results are dropped and cache_ stays empty. LibvipsHeifSupport remembers the outcome of
    // its two encoder probes, so later checks need not encode again.
    try {
        _safeEncoders();
        _safeDecoders();
        heif_->canWriteHeic();
        heif_->canWriteAvif();
    } catch (...) {
        // A warm-up only saves time later; whatever failed here is asked again when needed.
    }
}

QString CapabilityService::cacheKey(MediaKind kind, const QString& inputId, const QString& outputId,
                                    bool edited) {
    // The key has to name everything the answer depends on. Of the image options only the presence
    // of edits counts; if a check starts to look at another option, that option must go in here
    // too, or pictures that differ in it would share one answer.
    QString key = QStringLiteral("%1:%2>%3").arg(name(kind), inputId, outputId);
    if (edited) {
        key += QStringLiteral(":edited");
    }
    return key;
}

QString CapabilityService::requiredEncoder(const QString& outputId) {
    // An id missing from this table yields an empty string, which _encoderCheck() takes as
    // "nothing to check".
    static const QHash<QString, QString> encoders = {
        {QStringLiteral("mp3"), QStringLiteral("libmp3lame")},
        {QStringLiteral("m4a"), QStringLiteral("aac")},
        {QStringLiteral("aac"), QStringLiteral("aac")},
        {QStringLiteral("wav"), QStringLiteral("pcm_s16le")},
        {QStringLiteral("flac"), QStringLiteral("flac")},
        {QStringLiteral("ogg"), QStringLiteral("libvorbis")},
        {QStringLiteral("opus"), QStringLiteral("libopus")},
        {QStringLiteral("mp4"), h264Preferred},
        {QStringLiteral("mov"), h264Preferred},
        {QStringLiteral("webm"), QStringLiteral("libvpx-vp9")},
        {QStringLiteral("webp"), QStringLiteral("libwebp")},
        {QStringLiteral("avif"), QStringLiteral("libaom-av1")},
        {QStringLiteral("tiff"), QStringLiteral("tiff")},
        {QStringLiteral("bmp"), QStringLiteral("bmp")},
    };
    return encoders.value(outputId);
}

FormatAvailability CapabilityService::resolve(const std::optional<ImageOptions>& imageOptions,
                                              const QString& inputId, MediaKind kind,
                                              const QString& outputId) {
    const bool edited = imageOptions && imageOptions->hasEdits();
    const QString key = cacheKey(kind, inputId, outputId, edited);
    {
        const std::lock_guard lock(cacheMutex_);
        const auto cached = cache_.constFind(key);
        if (cached != cache_.constEnd()) {
            // Copied while the lock is still held, because an insert from another thread could
            // invalidate the iterator.
            return *cached;
        }
    }
    // Computed outside the lock: a first encoder listing takes a while, and two threads that
    // race here simply compute the same answer twice.
    const FormatAvailability answer = _compute(imageOptions, inputId, kind, outputId);
    const std::lock_guard lock(cacheMutex_);
    cache_.insert(key, answer);
    return answer;
}

std::vector<FormatAvailability> CapabilityService::resolveAll(
    const std::optional<ImageOptions>& imageOptions, const QString& inputId, MediaKind kind,
    const QStringList& outputIds) {
    std::vector<FormatAvailability> answers;
    answers.reserve(outputIds.size());
    for (const QString& outputId : outputIds) {
        // The lock is taken afresh for each output, so a slow first listing does not hold up a
        // cachedAll() on another thread.
        answers.push_back(resolve(imageOptions, inputId, kind, outputId));
    }
    return answers;
}

std::optional<std::vector<FormatAvailability>> CapabilityService::cachedAll(
    const std::optional<ImageOptions>& imageOptions, const QString& inputId, MediaKind kind,
    const QStringList& outputIds) const {
    const bool edited = imageOptions && imageOptions->hasEdits();
    std::vector<FormatAvailability> answers;
    // One lock covers the whole loop, which does nothing but look up. The first miss discards the
    // answers gathered so far; an empty list of outputs gives an empty vector, not none.
    const std::lock_guard lock(cacheMutex_);
    for (const QString& outputId : outputIds) {
        const auto cached = cache_.constFind(cacheKey(kind, inputId, outputId, edited));
        if (cached == cache_.constEnd()) {
            return std::nullopt;
        }
        answers.push_back(*cached);
    }
    return answers;
}

FormatAvailability CapabilityService::_compute(const std::optional<ImageOptions>& imageOptions,
                                               const QString& inputId, MediaKind kind,
                                               const QString& outputId) {
    switch (kind) {
        case MediaKind::audio:
        case MediaKind::video:
            return _encoderCheck(outputId);
        case MediaKind::document:
            // Among document outputs only "pdfocr" depends on something that may be absent.
            return outputId == QLatin1String("pdfocr") ? _textRecognitionCheck(outputId)
                                                       : FormatAvailability::yes(outputId);
        case MediaKind::image:
            return _imageCheck(inputId, outputId, imageOptions && imageOptions->hasEdits());
    }
    // Reached only by a value outside the enum.
    return FormatAvailability::yes(outputId);
}

std::optional<QSet<QString>> CapabilityService::_safeEncoders() {
    return safeList([this] { return ffmpeg_.encoders(); });
}

std::optional<QSet<QString>> CapabilityService::_safeDecoders() {
    return safeList([this] { return ffmpeg_.decoders(); });
}

bool CapabilityService::_hasEncoder(const QString& name) {
    // An engine that cannot list its encoders is given the benefit of the doubt: the
    // conversion itself then reports the real problem.
    const auto encoders = _safeEncoders();
    return !encoders || encoders->contains(name);
}

FormatAvailability CapabilityService::_encoderCheck(const QString& outputId) {
    const QString encoder = requiredEncoder(outputId);
    if (encoder.isEmpty() || _hasEncoder(encoder)) {
        return FormatAvailability::yes(outputId);
    }
    // MP4 on a build with libx264 but no libopenh264 fails the first test and passes here. Only
    // when both are missing is the answer no, and the reason then names both.
    if (isH264Output(outputId)) {
        if (_hasEncoder(h264Alternative)) {
            return FormatAvailability::yes(outputId);
        }
        return FormatAvailability::no(outputId,
                                      QStringLiteral("This build has no %1 or %2 encoder.")
                                          .arg(h264Preferred, h264Alternative));
    }
    return FormatAvailability::no(outputId,
                                  QStringLiteral("This build has no %1 encoder.").arg(encoder));
}

FormatAvailability CapabilityService::_textRecognitionCheck(const QString& outputId) {
    // No engine at all and an engine that cannot run are told apart, so that the second can give
    // its own reason.
    if (ocr_ == nullptr) {
        return FormatAvailability::no(
            outputId, QStringLiteral("This build does not include text recognition."));
    }
    if (ocr_->isAvailable()) {
        return FormatAvailability::yes(outputId);
    }
    return FormatAvailability::no(outputId, ocr_->unavailableReason().value_or(QStringLiteral(
                                                "Text recognition is not available here.")));
}

FormatAvailability CapabilityService::_imageCheck(const QString& inputId, const QString& outputId,
                                                  bool edited) {
    // PDF and the text outputs are settled before the routing is consulted, so neither needs an
    // engine plan.
    if (outputId == QLatin1String("pdf")) {
        return FormatAvailability::yes(outputId);
    }
    if (outputId == QLatin1String("txt") || outputId == QLatin1String("pdfocr")) {
        return _textRecognitionCheck(outputId);
    }
    // The same plan the image converter follows: the system codecs cannot crop, turn or
    // mirror, so with edits they drop out.
    QList<ImageEngine> plan = EngineRouter::orderFor(inputId, outputId);
    // If the system codec was the only engine in the plan, edits leave it empty and the answer is
    // no.
    if (edited) {
        plan.removeAll(ImageEngine::native);
    }
    if (plan.isEmpty()) {
        return FormatAvailability::no(
            outputId, QStringLiteral("This device has no encoder for %1.").arg(labelOf(outputId)));
    }
    if (outputId == QLatin1String("heic") && !heif_->canWriteHeic()) {
        return FormatAvailability::no(
            outputId,
            QStringLiteral(
                "HEIC output needs libheif with an HEVC encoder (x265) on this computer."));
    }
    // libheif and the decoder list are consulted only for inputs the built-in decoder does not
    // handle.
    if (!EngineRouter::builtinDecoderHandles(inputId) && !_canReadHeifInput(inputId)) {
        return FormatAvailability::no(
            outputId,
            QStringLiteral("Reading %1 on Linux needs libheif with an HEVC or AV1 decoder.")
                .arg(labelOf(inputId)));
    }
    // This comes before the look at the plan, because a plan with other engines in it would
    // otherwise be answered with yes. What counts here is whether the media engine has libaom-av1.
    if (outputId == QLatin1String("avif") && !heif_->canWriteAvif()) {
        // Without libheif's AV1 encoder only the media engine writes AVIF.
        return _encoderCheck(outputId);
    }
    // The plan cannot be empty here, which matters because all_of() is true for an empty range.
    // One other engine in the plan is enough for a yes without asking for an encoder.
    const bool mediaEngineOnly = std::all_of(
        plan.begin(), plan.end(), [](ImageEngine engine) { return engine == ImageEngine::ffmpeg; });
    if (mediaEngineOnly) {
        return _encoderCheck(outputId);
    }
    return FormatAvailability::yes(outputId);
}

bool CapabilityService::_canReadHeifInput(const QString& inputId) {
    if (heif_->canReadHeif()) {
        return true;
    }
    // Without libheif the media engine may still decode the picture.
    const auto decoders = _safeDecoders();
    // As in _hasEncoder(), an unknown list counts as a yes and leaves it to the conversion to
    // report a problem.
    if (!decoders) {
        return true;
    }
    // Names are compared whole: for AVIF one of "av1", "libav1" or "av1_dec" must be listed, for
    // other inputs "heif", "libheif" or "heif_dec".
    const QString codec =
        inputId == QLatin1String("avif") ? QStringLiteral("av1") : QStringLiteral("heif");
    return decoders->contains(codec) || decoders->contains(QStringLiteral("lib") + codec) ||
           decoders->contains(codec + QStringLiteral("_dec"));
}
