/*
 * Turns an output format id and a 1..100 quality into option lists for ffmpeg. Still pictures take
 * codecArguments, animations take animationArguments, and singlePictureArguments adds the limit to
 * one frame. Qualities are clamped before use, so an out-of-range number gives the nearest end of
 * the scale, while an unknown codec id throws.
 */
#include "services/image/image_ffmpeg_arguments.h"

#include <algorithm>
#include <cmath>

#include "utils/conversion_exception.h"

namespace ImageFfmpegArguments {

namespace {

int clampedQuality(int quality) {
    return std::clamp(quality, 1, 100);
}

// Maps quality 1..100 linearly onto worst..best of an encoder scale (where lower is better).
int scaleFor(int quality, int worst, int span, int low, int high) {
    // Quality 1 gives worst and quality 100 gives worst minus span. For JPEG at 50 that is 31 - 49
    // / 99 * 29 = 16.65, rounded to 17.
    const double q = clampedQuality(quality);
    const auto value = static_cast<int>(std::round(worst - (q - 1) / 99.0 * span));
    return std::clamp(value, low, high);
}

}  // namespace

int jpegScale(int quality) {
    return scaleFor(quality, 31, 29, 2, 31);
}

int avifCrf(int quality) {
    return scaleFor(quality, 63, 55, 1, 63);
}

QStringList codecArguments(const QString& outputId, int quality) {
    const QString q = QString::number(clampedQuality(quality));
    if (outputId == QLatin1String("jpg")) {
        return {"-c:v", "mjpeg", "-q:v", QString::number(jpegScale(quality))};
    }
    if (outputId == QLatin1String("png")) {
        // PNG is lossless, so the quality is ignored here and only a fixed compression effort is
        // set.
        return {"-c:v", "png", "-compression_level", "6"};
    }
    if (outputId == QLatin1String("webp")) {
        return {"-c:v", "libwebp", "-quality", q};
    }
    if (outputId == QLatin1String("bmp")) {
        return {"-c:v", "bmp"};
    }
    if (outputId == QLatin1String("tiff")) {
        return {"-c:v", "tiff", "-compression_algo", "lzw"};
    }
    if (outputId == QLatin1String("gif")) {
        return {"-c:v", "gif", "-loop", "0"};
    }
    if (outputId == QLatin1String("avif")) {
        // The zero bit rate lets the constant-rate factor alone steer libaom; at quality 50 that
        // factor is 36.
        return {"-c:v", "libaom-av1", "-crf",           QString::number(avifCrf(quality)),
                "-b:v", "0",          "-still-picture", "1",
                "-f",   "avif"};
    }
    throw UnsupportedFormatException(
        QStringLiteral("The conversion engine cannot write this format."));
}

QStringList animationArguments(const QString& outputId, int quality) {
    if (outputId == QLatin1String("webp")) {
        // The plain WebP encoder writes one still picture; this one writes every frame with
        // its own display time.
        return {"-c:v",     "libwebp_anim",
                "-quality", QString::number(clampedQuality(quality)),
                "-loop",    "0"};
    }
    if (outputId == QLatin1String("gif")) {
        // For GIF and animated WebP, a loop count of 0 means repeat forever.
        return {"-c:v", "gif", "-loop", "0"};
    }
    throw UnsupportedFormatException(
        QStringLiteral("The conversion engine cannot write this format."));
}

QStringList singlePictureArguments(const QString& outputId) {
    QStringList arguments = {"-frames:v", "1"};
    // WebP, GIF and AVIF have muxers of their own, so they get just the frame limit.
    static const QStringList sequenceMuxed = {"jpg", "png", "bmp", "tiff"};
    if (sequenceMuxed.contains(outputId)) {
        arguments << "-update"
                  << "1";
    }
    return arguments;
}

}  // namespace ImageFfmpegArguments
