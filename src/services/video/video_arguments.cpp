#include "services/video/video_arguments.h"

#include <QThread>
#include <algorithm>
#include <chrono>

#include "services/video/fast_export.h"
#include "services/video/video_bitrate.h"
#include "utils/conversion_exception.h"

namespace VideoArguments {

namespace {

const QString libopenh264 = QStringLiteral("libopenh264");
constexpr int gifDefaultFps = 12;

// libvpx's speed within the "good" deadline (0 slowest .. 5 fastest; higher values act as 5).
// On grainy 720p, 5 took 14 s of CPU against 17 s for 4 and 42 s for the default, at the same
// SSIM (0.684 against 0.683). The passes of a size target keep it: libvpx's two-pass rate
// control, which lands a file on its size, belongs to this deadline.
constexpr int vp9TwoPassSpeed = 5;

// One pass at constant quality takes the "realtime" deadline at speed 4 instead. With 10 s of
// grainy 720p and of a clean 1080p test picture (bench/media/webm_speed), "good" at 5 cost 2.6x
// and 2.8x the CPU of H.264 at the same preset; "realtime" at 4 costs 1.2x and 1.6x, and its
// SSIM against the source is 0.002 lower (0.677 against 0.679, 0.989 against 0.992). One pass
// gives up nothing else: "good" only looks ahead (alternate reference frames) with two passes.
constexpr int vp9OnePassSpeed = 4;

QString kbpsText(int kbps) {
    return QStringLiteral("%1k").arg(kbps);
}

// `kbps` limited to the source's bitrate where that applies. The "original" preset may spend more:
// it asks for the best the encoder can do, whatever the size.
int capToSource(int kbps, const VideoOptions& options, const FrameLimits& limits) {
    if (!limits.sourceKbps || *limits.sourceKbps < 1 ||
        options.preset == AudioQualityPreset::original) {
        return kbps;
    }
    return std::min(kbps, *limits.sourceKbps);
}

}  // namespace

QString seconds(Duration duration) {
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
    const QString sign = ms < 0 ? QStringLiteral("-") : QString();
    const long long magnitude = std::llabs(ms);
    return QStringLiteral("%1%2.%3")
        .arg(sign)
        .arg(magnitude / 1000)
        .arg(magnitude % 1000, 3, 10, QLatin1Char('0'));
}

QStringList trimArguments(const std::optional<VideoOptions::TrimRange>& trim) {
    QStringList arguments;
    if (!trim) {
        return arguments;
    }
    if (trim->start > Duration::zero()) {
        arguments << QStringLiteral("-ss") << seconds(trim->start);
    }
    if (trim->length) {
        arguments << QStringLiteral("-t") << seconds(*trim->length);
    }
    return arguments;
}

std::optional<QString> scaleFilter(const VideoOptions& options, HeightSide heightSide) {
    switch (options.resizeMode) {
        case ResizeMode::percent:
            return QStringLiteral("scale=iw*%1:-2:flags=lanczos")
                .arg(QString::number(options.percent / 100.0, 'f', 4));
        case ResizeMode::dimensions:
            if (options.width && options.height) {
                return QStringLiteral(
                           "scale=%1:%2:force_original_aspect_ratio=decrease:"
                           "force_divisible_by=2:flags=lanczos")
                    .arg(*options.width)
                    .arg(*options.height);
            }
            if (options.height && heightSide == HeightSide::vertical) {
                return QStringLiteral("scale=-2:%1:flags=lanczos").arg(*options.height);
            }
            if (options.height) {
                // "720p" names the shorter side of the upright picture (the engine turns a
                // phone's portrait clip upright before this filter), so a portrait clip keeps
                // its resolution class: 1080x1920 becomes 720x1280, not 406x720.
                return QStringLiteral(
                           "scale='if(gte(iw,ih),-2,%1)':'if(gte(iw,ih),%1,-2)':"
                           "flags=lanczos")
                    .arg(*options.height);
            }
            if (options.width) {
                return QStringLiteral("scale=%1:-2:flags=lanczos").arg(*options.width);
            }
            return std::nullopt;
        case ResizeMode::none:
            break;
    }
    return std::nullopt;
}

H264Encoder h264Encoder(const QSet<QString>& encoders, bool usesFastExport) {
    if (usesFastExport) {
        if (encoders.contains(FastExport::hardwareEncoder)) {
            return {FastExport::hardwareEncoder, {}, true};
        }
        return {FastExport::softwareEncoder,
                {QStringLiteral("-preset"), FastExport::softwarePreset},
                true};
    }
    if (encoders.contains(libopenh264)) {
        return {libopenh264, {}, false};
    }
    return {FastExport::softwareEncoder, {}, false};
}

QStringList rateControl(int kbps) {
    return {QStringLiteral("-b:v"),     kbpsText(kbps), QStringLiteral("-maxrate"), kbpsText(kbps),
            QStringLiteral("-bufsize"), kbpsText(kbps)};
}

int h264Kbps(const H264Encoder& encoder, const VideoOptions& options, int outputHeight,
             const std::optional<VideoBitrateChoice>& target, const FrameLimits& limits) {
    if (target && !encoder.fixedLadder) {
        return target->videoBitrateKbps;
    }
    const int kbps = encoder.fixedLadder ? FastExport::videoKbps(options)
                                         : VideoBitrate::videoKbpsFor(outputHeight, options.preset);
    return capToSource(kbps, options, limits);
}

int webmCrf(const VideoOptions& options, const std::optional<VideoBitrateChoice>& target) {
    if (options.hasSizeTarget() && !target) {
        return 34;
    }
    switch (options.preset) {
        case AudioQualityPreset::low:
            return 40;
        case AudioQualityPreset::medium:
            return 34;
        case AudioQualityPreset::high:
            return 29;
        case AudioQualityPreset::original:
            return 24;
    }
    return 34;
}

int vp9TileColumns(int frameWidth) {
    int log2Columns = 0;
    while (log2Columns < 6 && frameWidth >= (256 << (log2Columns + 1))) {
        ++log2Columns;
    }
    return log2Columns;
}

int encoderThreads() {
    return std::clamp(QThread::idealThreadCount(), 1, 16);
}

QStringList vp9SpeedArguments(int frameWidth, Vp9Passes passes) {
    const bool twoPasses = passes == Vp9Passes::two;
    return {QStringLiteral("-deadline"),
            twoPasses ? QStringLiteral("good") : QStringLiteral("realtime"),
            QStringLiteral("-cpu-used"),
            QString::number(twoPasses ? vp9TwoPassSpeed : vp9OnePassSpeed),
            QStringLiteral("-row-mt"),
            QStringLiteral("1"),
            QStringLiteral("-tile-columns"),
            QString::number(vp9TileColumns(frameWidth)),
            QStringLiteral("-threads"),
            QString::number(encoderThreads())};
}

QStringList videoCodecArguments(const QString& outputId, const H264Encoder& encoder,
                                const VideoOptions& options, int outputHeight,
                                const std::optional<VideoBitrateChoice>& target,
                                const FrameLimits& limits) {
    QStringList arguments;
    if (outputId == QLatin1String("mp4") || outputId == QLatin1String("mov")) {
        arguments << QStringLiteral("-c:v") << encoder.name << encoder.extraArguments
                  << rateControl(h264Kbps(encoder, options, outputHeight, target, limits))
                  << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
    } else if (outputId == QLatin1String("webm")) {
        arguments << QStringLiteral("-c:v") << QStringLiteral("libvpx-vp9");
        if (target) {
            // libvpx lets a two-pass encode drift far from its bitrate (a third over on a short
            // grainy clip) unless told to correct every deviation at once.
            arguments << QStringLiteral("-b:v") << kbpsText(target->videoBitrateKbps)
                      << QStringLiteral("-undershoot-pct") << QStringLiteral("0")
                      << QStringLiteral("-overshoot-pct") << QStringLiteral("0");
        } else {
            // A bitrate next to the quality makes it a ceiling: VP9 keeps the quality where it
            // can and never spends more than H.264 would at this size and preset. Unbounded, it
            // spent ten times the H.264 file's bits (and seven times its time) on film grain.
            const int ceiling = capToSource(
                VideoBitrate::videoKbpsFor(outputHeight, options.preset), options, limits);
            arguments << QStringLiteral("-crf") << QString::number(webmCrf(options, target))
                      << QStringLiteral("-b:v") << kbpsText(ceiling);
        }
        arguments << vp9SpeedArguments(limits.width, target ? Vp9Passes::two : Vp9Passes::one);
    } else {
        throw ConversionException(QStringLiteral("Video cannot be converted to this format."));
    }
    return arguments;
}

QStringList videoFilterArguments(const VideoOptions& options) {
    // The frame rate is an fps filter rather than the "-r" output option: with "-r" the engine
    // (5.1) pads the end with repeated frames, so 3 s at 10 fps came out 3.2 s long. It runs
    // before the scaler, which then has fewer frames to scale.
    QStringList filters;
    if (options.fps) {
        filters << QStringLiteral("fps=%1").arg(*options.fps);
    }
    if (const auto filter = scaleFilter(options)) {
        filters << *filter;
    }
    if (filters.isEmpty()) {
        return {};
    }
    return {QStringLiteral("-vf"), filters.join(QLatin1Char(','))};
}

QStringList streamArguments(const QString& outputId, const H264Encoder& encoder,
                            const VideoOptions& options, int outputHeight,
                            const std::optional<VideoBitrateChoice>& target,
                            const FrameLimits& limits) {
    const int audioKbps = VideoBitrate::audioKbpsFor(options.preset);
    QStringList arguments =
        videoCodecArguments(outputId, encoder, options, outputHeight, target, limits);
    if (outputId == QLatin1String("webm")) {
        arguments << QStringLiteral("-c:a") << QStringLiteral("libopus") << QStringLiteral("-b:a")
                  << kbpsText(std::clamp(audioKbps, 6, 510));
    } else {
        arguments << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a")
                  << kbpsText(audioKbps);
        if (outputId == QLatin1String("mp4")) {
            arguments << QStringLiteral("-movflags") << QStringLiteral("+faststart");
        }
    }
    return arguments + videoFilterArguments(options);
}

QStringList passArguments(int pass, const QString& logPrefix) {
    return {QStringLiteral("-pass"), QString::number(pass), QStringLiteral("-passlogfile"),
            logPrefix};
}

QStringList firstPassOutput() {
    return {QStringLiteral("-an"), QStringLiteral("-f"), QStringLiteral("null"),
            QStringLiteral("-")};
}

QString gifBaseFilters(const VideoOptions& options) {
    QString filters = QStringLiteral("fps=%1").arg(options.fps.value_or(gifDefaultFps));
    if (const auto filter = scaleFilter(options, HeightSide::vertical)) {
        filters += QLatin1Char(',') + *filter;
    }
    return filters;
}

QString gifPaletteFilter(const VideoOptions& options) {
    return gifBaseFilters(options) +
           QStringLiteral(
               ",split=2[pvsrc][progress];[pvsrc]palettegen=max_colors=256:stats_mode=diff[p];"
               "[progress]scale=8:8[v]");
}

QString gifEncodeFilter(const VideoOptions& options) {
    return gifBaseFilters(options) + QStringLiteral("[x];[x][1:v]paletteuse=") +
           gifDither(options.preset);
}

QString gifDither(AudioQualityPreset preset) {
    switch (preset) {
        case AudioQualityPreset::low:
            return QStringLiteral("dither=none");
        case AudioQualityPreset::medium:
            return QStringLiteral("dither=bayer:bayer_scale=4");
        case AudioQualityPreset::high:
        case AudioQualityPreset::original:
            break;
    }
    return QStringLiteral("dither=sierra2_4a");
}

}  // namespace VideoArguments
