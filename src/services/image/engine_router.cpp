#include "services/image/engine_router.h"

#include "models/format_registry.h"

QString name(ImageEngine engine) {
    switch (engine) {
        case ImageEngine::builtin:
            return QStringLiteral("builtin");
        case ImageEngine::native:
            return QStringLiteral("native");
        case ImageEngine::ffmpeg:
            return QStringLiteral("ffmpeg");
    }
    return {};
}

bool EngineRouter::isHeif(const QString& id) {
    return id == QLatin1String("heic") || id == QLatin1String("avif");
}

QList<ImageEngine> EngineRouter::decodeOrderFor(const QString& inputId) {
    using enum ImageEngine;
    // libvips reads HEIC and AVIF through libheif, which applies the pictures' own turns,
    // mirrors and grids; the media engine gets an upright copy made by the same decoder.
    if (inputId == QLatin1String("heic")) {
        return {builtin, native, ffmpeg};
    }
    if (inputId == QLatin1String("avif")) {
        return {builtin, ffmpeg, native};
    }
    if (inputId == QLatin1String("gif") || inputId == QLatin1String("tiff") ||
        inputId == QLatin1String("bmp")) {
        return {builtin, ffmpeg};
    }
    return {builtin, native, ffmpeg};
}

QList<ImageEngine> EngineRouter::encodeOrderFor(const QString& outputId) {
    using enum ImageEngine;
    if (outputId == QLatin1String("jpg") || outputId == QLatin1String("png")) {
        return {native, builtin, ffmpeg};
    }
    if (outputId == QLatin1String("webp")) {
        return {native, ffmpeg};
    }
    if (outputId == QLatin1String("heic")) {
        return {native};
    }
    if (outputId == QLatin1String("avif")) {
        // libheif's AV1 encoder is many times faster than the media engine's and keeps
        // transparency and metadata; the engine stays for a libheif built without AV1.
        return {native, builtin, ffmpeg};
    }
    return {builtin, ffmpeg};
}

QList<ImageEngine> EngineRouter::orderFor(const QString& inputId, const QString& outputId) {
    const QList<ImageEngine> readers = decodeOrderFor(inputId);
    const QList<ImageEngine> writers = encodeOrderFor(outputId);
    QList<ImageEngine> both;
    for (const ImageEngine engine : writers) {
        if (readers.contains(engine)) {
            both.append(engine);
        }
    }
    return both.isEmpty() ? writers : both;
}

bool EngineRouter::builtinDecoderHandles(const QString& inputId) {
    // Only pictures Ferrowick accepts ever reach a decoder; the decode order says which of
    // them the built-in one reads. HEIC and AVIF need libheif, which a machine may lack, so
    // whether they can be read is asked of the running library instead (HeifSupport).
    const FormatSpec* spec = FormatRegistry::spec(inputId);
    return spec != nullptr && spec->kind == MediaKind::image && !isHeif(inputId) &&
           decodeOrderFor(inputId).contains(ImageEngine::builtin);
}
