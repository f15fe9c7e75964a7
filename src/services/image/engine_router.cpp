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

QList<ImageEngine> EngineRouter::decodeOrderFor(const QString& inputId) {
    using enum ImageEngine;
    if (inputId == QLatin1String("heic")) {
        return {native, ffmpeg};
    }
    if (inputId == QLatin1String("avif")) {
        return {ffmpeg, native};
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
        return {ffmpeg};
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
    // them the built-in one reads.
    const FormatSpec* spec = FormatRegistry::spec(inputId);
    return spec != nullptr && spec->kind == MediaKind::image &&
           decodeOrderFor(inputId).contains(ImageEngine::builtin);
}
