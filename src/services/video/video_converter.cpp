#include "services/video/video_converter.h"

#include "models/format_registry.h"
#include "services/audio/audio_encoding.h"
#include "services/conversion/finished_output.h"
#include "services/conversion/staged_output.h"
#include "services/conversion/temporary_file.h"
#include "services/media_engine/ffmpeg_service.h"
#include "services/media_engine/output_span.h"
#include "services/video/video_arguments.h"
#include "services/video/video_bitrate.h"
#include "services/video/video_size_target.h"
#include "utils/conversion_exception.h"
#include "utils/helpers.h"

namespace {

const QString damagedInputHint =
    QStringLiteral("The file may be damaged or use a codec this build cannot read.");

// Progress of one step of several, scaled into its share of the whole.
FfmpegService::FractionReceiver scaledProgress(const ConversionRequest& request, double offset,
                                               double share) {
    return [&request, offset, share](std::optional<double> fraction) {
        request.report(fraction ? std::optional<double>(offset + *fraction * share) : std::nullopt);
    };
}

FfmpegService::RunOptions runOptions(const ConversionRequest& request,
                                     std::optional<Duration> clip) {
    return {.totalDuration = clip,
            .onSpeed = [&request](std::optional<double> speed) { request.reportSpeed(speed); }};
}

bool isAudioOutput(const QString& outputId) {
    const FormatSpec* spec = FormatRegistry::spec(outputId);
    return spec != nullptr && spec->kind == MediaKind::audio;
}

}  // namespace

VideoConverter::VideoConverter(FfmpegService& ffmpeg) : ffmpeg_(ffmpeg) {}

ConversionResult VideoConverter::convert(const ConversionRequest& request) {
    request.checkCancelled();
    const VideoOptions* given = request.options.as<VideoOptions>();
    const VideoOptions options = given != nullptr ? *given : VideoOptions{};
    const QString& outputId = request.outputFormatId;

    const std::optional<Duration> source = ffmpeg_.probeDuration(request.input.path);
    request.checkCancelled();

    const auto trim = options.trimRange(source);
    if (trim && trim->length && *trim->length <= Duration::zero()) {
        throw ConversionException(
            QStringLiteral("The end time must come after the start time."),
            QStringLiteral("Check the trim times, or clear them to convert the whole video."));
    }
    const std::optional<Duration> clip = trim && trim->length ? trim->length : source;
    const QStringList trimArguments = VideoArguments::trimArguments(trim);

    if (outputId == QLatin1String("gif") && clip && *clip > gifLengthLimit) {
        throw ConversionException(
            QStringLiteral("GIF is limited to %1 of video.")
                .arg(Helpers::formatDuration(gifLengthLimit)),
            QStringLiteral("Trim the clip first. A GIF this long would be very slow to build and "
                           "produce an enormous file."));
    }
    if (isAudioOutput(outputId)) {
        return _extractAudio(request, trimArguments, clip);
    }
    if (outputId == QLatin1String("gif")) {
        VideoOptions gifOptions = options;
        if (gifOptions.resizeMode == ResizeMode::none) {
            gifOptions.resizeMode = ResizeMode::dimensions;
            gifOptions.height = 480;
        }
        return _convertGif(request, gifOptions, trimArguments, clip);
    }
    // What the output should hold: the clip, or with only a start, the rest of the source.
    std::optional<Duration> span = clip;
    if (trim && !trim->length && source) {
        span = *source - trim->start;
    }
    return _convertStreamed(request, options, trimArguments, clip, span);
}

ConversionResult VideoConverter::_extractAudio(const ConversionRequest& request,
                                               const QStringList& trim,
                                               std::optional<Duration> clip) {
    const AudioOptions* given = request.options.as<AudioOptions>();
    const AudioOptions audio = given != nullptr ? *given : AudioOptions{};
    const FormatSpec& spec = request.outputSpec();

    const std::optional<AudioStreamInfo> sourceAudio =
        audio.normalizeVolume ? ffmpeg_.probeAudioStream(request.input.path) : std::nullopt;
    StagedOutput output(request.outputPath);
    const QStringList arguments =
        trim + FfmpegService::inputArguments(request.input.path) +
        QStringList{QStringLiteral("-vn")} +
        AudioEncoding::codecArguments(request.outputFormatId, audio) +
        AudioEncoding::filterArgumentsFor(request.outputFormatId, audio, sourceAudio) +
        QStringList{FfmpegService::fileUrl(output.tempPath())};
    const FfmpegResult result = ffmpeg_.run(
        arguments, request.cancelToken, scaledProgress(request, 0, 1), runOptions(request, clip));
    if (!result.success) {
        throw ConversionException(
            result.reason.value_or(
                QStringLiteral("Could not extract %1 audio from this video.").arg(spec.label)),
            QStringLiteral(
                "The clip may have no audio track, or use a codec this build cannot read."));
    }
    return FinishedOutput::commit(
        output, request,
        AudioEncoding::rateNotes(request.outputFormatId, audio) +
            QStringList{
                QStringLiteral("The audio track was kept and the video track was dropped.")});
}

ConversionResult VideoConverter::_convertGif(const ConversionRequest& request,
                                             const VideoOptions& options, const QStringList& trim,
                                             std::optional<Duration> clip) {
    const TemporaryFile palette(
        TemporaryFile::pathFor(request, QStringLiteral("gif_palette_"), QStringLiteral("png")));
    const QString paletteUrl = FfmpegService::fileUrl(palette.path());

    const QStringList paletteArguments = trim + FfmpegService::inputArguments(request.input.path) +
                                         QStringList{QStringLiteral("-filter_complex"),
                                                     VideoArguments::gifPaletteFilter(options),
                                                     QStringLiteral("-map"),
                                                     QStringLiteral("[p]"),
                                                     QStringLiteral("-frames:v"),
                                                     QStringLiteral("1"),
                                                     QStringLiteral("-update"),
                                                     QStringLiteral("1"),
                                                     paletteUrl,
                                                     QStringLiteral("-map"),
                                                     QStringLiteral("[v]"),
                                                     QStringLiteral("-f"),
                                                     QStringLiteral("null"),
                                                     QStringLiteral("-")};
    const FfmpegResult paletteRun =
        ffmpeg_.run(paletteArguments, request.cancelToken, scaledProgress(request, 0, 0.35),
                    runOptions(request, clip));
    if (!paletteRun.success) {
        throw ConversionException(paletteRun.reason.value_or(QStringLiteral(
                                      "Could not build a GIF colour palette for this video.")),
                                  damagedInputHint);
    }
    request.checkCancelled();

    StagedOutput output(request.outputPath);
    const QStringList encodeArguments =
        trim + FfmpegService::inputArguments(request.input.path) +
        FfmpegService::inputArguments(palette.path()) +
        QStringList{QStringLiteral("-lavfi"), VideoArguments::gifEncodeFilter(options),
                    QStringLiteral("-loop"),  QStringLiteral("0"),
                    QStringLiteral("-an"),    FfmpegService::fileUrl(output.tempPath())};
    const FfmpegResult encodeRun =
        ffmpeg_.run(encodeArguments, request.cancelToken, scaledProgress(request, 0.35, 0.65),
                    runOptions(request, clip));
    if (!encodeRun.success) {
        throw ConversionException(
            encodeRun.reason.value_or(QStringLiteral("Could not create a GIF from this video.")),
            QStringLiteral("Try a shorter selection or a lower resolution."));
    }

    QStringList warnings = {
        QStringLiteral("GIF has no audio and only 256 colours, so it suits short clips.")};
    if (options.hasSizeTarget()) {
        warnings << QStringLiteral(
            "GIF is built from a colour palette, so a size target does not apply to it. Its "
            "size comes from the frame size and frame rate.");
    }
    return FinishedOutput::commit(output, request, warnings);
}

ConversionResult VideoConverter::_convertStreamed(const ConversionRequest& request,
                                                  const VideoOptions& options,
                                                  const QStringList& trim,
                                                  std::optional<Duration> clip,
                                                  std::optional<Duration> span) {
    const FormatSpec& spec = request.outputSpec();
    const QString& outputId = request.outputFormatId;

    std::optional<VideoBitrateChoice> target;
    if (options.hasSizeTarget()) {
        const VideoBitrateChoice choice =
            VideoSizeTarget::choose(clip, options.preset, *options.targetSizeBytes);
        if (choice.videoBitrateKbps > 0) {
            target = choice;
        }
    }
    const QStringList warnings = sizeTargetWarnings(options, clip, target);

    // WebM always uses VP9, so only H.264 outputs need to know which encoders exist.
    VideoArguments::H264Encoder encoder;
    if (outputId == QLatin1String("mp4") || outputId == QLatin1String("mov")) {
        encoder = VideoArguments::h264Encoder(ffmpeg_.encoders(), options.usesFastExport());
    }
    const std::optional<QSize> dimensions = ffmpeg_.probeDimensions(request.input.path);
    request.checkCancelled();
    const int outputHeight = VideoBitrate::outputHeight(options, dimensions);

    const QStringList videoArguments =
        VideoArguments::streamArguments(outputId, encoder, options, outputHeight, target);
    StagedOutput output(request.outputPath);
    const QStringList arguments = trim + FfmpegService::inputArguments(request.input.path) +
                                  videoArguments +
                                  QStringList{FfmpegService::fileUrl(output.tempPath())};
    const FfmpegResult result = ffmpeg_.run(
        arguments, request.cancelToken, scaledProgress(request, 0, 1), runOptions(request, clip));
    if (!result.success) {
        throw ConversionException(
            result.reason.value_or(
                QStringLiteral("Could not create a %1 file from this video.").arg(spec.label)),
            damagedInputHint);
    }
    OutputSpan::checkComplete(ffmpeg_, output.tempPath(), span);
    return FinishedOutput::commit(output, request, warnings);
}

QStringList VideoConverter::sizeTargetWarnings(const VideoOptions& options,
                                               std::optional<Duration> clip,
                                               const std::optional<VideoBitrateChoice>& target) {
    if (!options.hasSizeTarget()) {
        return {};
    }
    const qint64 targetBytes = *options.targetSizeBytes;
    const QString size = Helpers::formatBytes(targetBytes);
    if (!target || !clip) {
        return {QStringLiteral("The clip length could not be read, so the %1 target was not "
                               "applied.")
                    .arg(size)};
    }
    if (!target->floored) {
        return {QStringLiteral("Encoded to about %1. The exact size depends on how much is "
                               "moving in the picture.")
                    .arg(size)};
    }
    const QString minimum =
        Helpers::formatBytes(VideoSizeTarget::minimumSizeBytes(*clip, options.preset));
    const auto longest = VideoSizeTarget::maxDurationForTarget(options.preset, targetBytes);
    const QString longestText = Helpers::formatDuration(longest.value_or(Duration::zero()));
    return {QStringLiteral("This clip is too long for a %1 target \u2014 the smallest it can be is "
                           "about %2, so it was encoded at the lowest usable bitrate instead. "
                           "Trim it to %3 or less to reach %1.")
                .arg(size, minimum, longestText)};
}
