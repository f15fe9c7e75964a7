/*
 * Converts a video along one of three routes: the sound alone, a GIF built in two engine runs, or
 * a streamed video encoded once or, for a size target, in two passes with a possible third run.
 * The entry point probes the length and settles the trim first, since the route, the progress and
 * the bitrate depend on them. A route has the engine write to a staged output's temporary path and
 * commits it only after the runs have succeeded, while a failed run leaves by exception before the
 * commit. The request is shared by the steps for cancelling and for reporting progress.
 */
#include "services/video/video_converter.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <memory>

#include "models/format_registry.h"
#include "services/audio/audio_encoding.h"
#include "services/conversion/finished_output.h"
#include "services/conversion/staged_output.h"
#include "services/conversion/temporary_file.h"
#include "services/media_engine/ffmpeg_service.h"
#include "services/media_engine/output_span.h"
#include "services/video/pass_log.h"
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
    // The request is captured by reference, so the receiver must not outlive it. With offset 0.35
    // and share 0.65, a step that is half done reports 0.35 + 0.5 * 0.65 = 0.675. An unknown
    // fraction is passed on as unknown rather than as 0.
    return [&request, offset, share](std::optional<double> fraction) {
        request.report(fraction ? std::optional<double>(offset + *fraction * share) : std::nullopt);
    };
}

FfmpegService::RunOptions runOptions(const ConversionRequest& request,
                                     std::optional<Duration> clip) {
    // The speed callback also holds the request by reference. An unknown clip length is handed
    // over as none.
    return {.totalDuration = clip,
            .onSpeed = [&request](std::optional<double> speed) { request.reportSpeed(speed); }};
}

bool isAudioOutput(const QString& outputId) {
    // An id the registry does not know counts as not audio, so convert() passes it on to the
    // streamed route, where building the arguments throws for anything but MP4, MOV and WebM.
    const FormatSpec* spec = FormatRegistry::spec(outputId);
    return spec != nullptr && spec->kind == MediaKind::audio;
}

// Whether the output may spend more bits than the source had: only when its frames are
// larger or more frequent than the source's.
VideoArguments::FrameLimits frameLimits(const VideoOptions& options,
                                        const std::optional<VideoStreamInfo>& source,
                                        int outputHeight) {
    // Without a source the defaults stand: width 0, which leads to a single VP9 tile column, and
    // no bitrate cap.
    VideoArguments::FrameLimits limits;
    if (!source) {
        return limits;
    }
    const QSize size = source->size;
    const int shortSide = std::min(size.width(), size.height());
    const int longSide = std::max(size.width(), size.height());
    // The output height stands for the shorter side, so a landscape frame needs its width worked
    // out: 1920x1080 at 720 gives 1920 * 720 / 1080 = 1280. In a portrait frame the width is
    // itself the shorter side, so 1080x1920 at 720 gives 720. The lower bound of 1 keeps an empty
    // size from dividing by zero.
    limits.width = size.width() >= size.height()
                       ? static_cast<int>(std::lround(static_cast<double>(longSide) * outputHeight /
                                                      std::max(1, shortSide)))
                       : outputHeight;
    const bool noLarger = outputHeight <= shortSide;
    // The 0.01 absorbs rounding in the probed rate: 30 fps is no more frequent than a source read
    // as 29.995, but it is more frequent than 29.97. When a rate was chosen and the source's is
    // unknown, the output counts as more frequent and no cap is set.
    const bool noMoreFrequent =
        !options.fps || (source->frameRate && *options.fps <= *source->frameRate + 0.01);
    if (noLarger && noMoreFrequent) {
        // This may still be none when the probe found no bitrate, which again means no cap.
        limits.sourceKbps = source->bitRateKbps;
    }
    return limits;
}

// The note on a file made for a size target: its real size, and how far it is off the target
// when it missed.
QString sizeOutcome(qint64 targetBytes, qint64 writtenBytes) {
    const QString target = Helpers::formatBytes(targetBytes);
    const QString written = Helpers::formatBytes(writtenBytes);
    if (VideoSizeTarget::meetsTarget(targetBytes, writtenBytes)) {
        return QStringLiteral("Encoded to %1 for a %2 target.").arg(written, target);
    }
    // The miss is relative to the target, so 10.6 million bytes against 10 million is 6%. The
    // target must be above zero.
    const double off = std::abs(static_cast<double>(writtenBytes - targetBytes)) /
                       static_cast<double>(targetBytes) * 100.0;
    // A miss of less than half a percent would round to 0, which would contradict the message, so
    // at least 1 is shown.
    const QString percent = QString::number(std::max(1LL, std::llround(off)));
    if (writtenBytes > targetBytes) {
        return QStringLiteral(
                   "Encoded to %1, %2% over the %3 target: this picture needs more "
                   "than the target allows. Choose a larger target, a smaller frame "
                   "size or a shorter section.")
            .arg(written, percent, target);
    }
    return QStringLiteral(
               "Encoded to %1, %2% under the %3 target: the picture needed fewer "
               "bits than the target allows.")
        .arg(written, percent, target);
}

}  // namespace

VideoConverter::VideoConverter(FfmpegService& ffmpeg) : ffmpeg_(ffmpeg) {}

ConversionResult VideoConverter::convert(const ConversionRequest& request) {
    request.checkCancelled();
    // If the request holds no VideoOptions, the defaults are used. The audio route later asks the
    // same request for AudioOptions in the same way.
    const VideoOptions* given = request.options.as<VideoOptions>();
    const VideoOptions options = given != nullptr ? *given : VideoOptions{};
    const QString& outputId = request.outputFormatId;

    const std::optional<Duration> source = ffmpeg_.probeDuration(request.input.path);
    request.checkCancelled();

    // The trim is resolved against the probed length, so the probe has to come first.
    const auto trim = options.trimRange(source);
    // Only a trim with a length can be tested here; a start alone passes. Stopping now saves an
    // engine run that would have nothing to write.
    if (trim && trim->length && *trim->length <= Duration::zero()) {
        throw ConversionException(
            QStringLiteral("The end time must come after the start time."),
            QStringLiteral("Check the trim times, or clear them to convert the whole video."));
    }
    // The trimmed length wins over the source's. The result is none when neither is known, and the
    // steps that follow have to cope with that.
    const std::optional<Duration> clip = trim && trim->length ? trim->length : source;
    const QStringList trimArguments = VideoArguments::trimArguments(trim);

    // The limit applies to the clip after trimming, so a short section of a long video is
    // accepted. An unknown length is let through.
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
        // The options are const, so the default size goes into a copy. GIF filters read a lone
        // height as the vertical side: with no width set, a portrait 1080x1920 clip becomes
        // 270x480.
        VideoOptions gifOptions = options;
        if (gifOptions.resizeMode == ResizeMode::none) {
            gifOptions.resizeMode = ResizeMode::dimensions;
            gifOptions.height = 480;
        }
        return _convertGif(request, gifOptions, trimArguments, clip);
    }
    // What the output should hold: the clip, or with only a start, the rest of the source.
    std::optional<Duration> span = clip;
    // A 60 s source with only a start of 20 s should give 40 s of output. If the source length is
    // unknown, the span stays none.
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

    // Only the filter arguments use this probe, so it is skipped unless the volume is to be
    // normalized.
    const std::optional<AudioStreamInfo> sourceAudio =
        audio.normalizeVolume ? ffmpeg_.probeAudioStream(request.input.path) : std::nullopt;
    StagedOutput output(request.outputPath);
    // Order matters to the engine: the trim stands before the input so that it seeks there, and
    // the codec and filter options stand before the output they apply to.
    const QStringList arguments =
        trim + FfmpegService::inputArguments(request.input.path) +
        QStringList{QStringLiteral("-vn")} +
        AudioEncoding::codecArguments(request.outputFormatId, audio) +
        AudioEncoding::filterArgumentsFor(request.outputFormatId, audio, sourceAudio) +
        QStringList{FfmpegService::fileUrl(output.tempPath())};
    // This is the only run of the route, so it covers the whole progress range.
    const FfmpegResult result = ffmpeg_.run(
        arguments, request.cancelToken, scaledProgress(request, 0, 1), runOptions(request, clip));
    if (!result.success) {
        throw ConversionException(
            result.reason.value_or(
                QStringLiteral("Could not extract %1 audio from this video.").arg(spec.label)),
            QStringLiteral(
                "The clip may have no audio track, or use a codec this build cannot read."));
    }
    // The rate notes come first, then the fixed note about the dropped picture.
    return FinishedOutput::commit(
        output, request,
        AudioEncoding::rateNotes(request.outputFormatId, audio) +
            QStringList{
                QStringLiteral("The audio track was kept and the video track was dropped.")});
}

ConversionResult VideoConverter::_convertGif(const ConversionRequest& request,
                                             const VideoOptions& options, const QStringList& trim,
                                             std::optional<Duration> clip) {
    // The palette is an input of the second run, so this object has to stay in scope until that
    // run has ended.
    const TemporaryFile palette(
        TemporaryFile::pathFor(request, QStringLiteral("gif_palette_"), QStringLiteral("png")));
    const QString paletteUrl = FfmpegService::fileUrl(palette.path());

    // One graph feeds two outputs. The palette branch [p] is written as a single image, with
    // "-update" telling the image writer to use the plain file name instead of a numbered
    // sequence. The [v] branch is decoded and thrown away. The trim must equal the one of the
    // encode run, or the colours would be picked from other frames than those shown.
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
    // Building the palette takes the first 35% of the progress and the encode below takes the
    // other 65%; the two shares must add up to 1.
    const FfmpegResult paletteRun =
        ffmpeg_.run(paletteArguments, request.cancelToken, scaledProgress(request, 0, 0.35),
                    runOptions(request, clip));
    if (!paletteRun.success) {
        throw ConversionException(paletteRun.reason.value_or(QStringLiteral(
                                      "Could not build a GIF colour palette for this video.")),
                                  damagedInputHint);
    }
    // Cancelling between the runs stops here, before an output is staged.
    request.checkCancelled();

    StagedOutput output(request.outputPath);
    // The video must be the first input and the palette the second, because the encode filter
    // names the palette as [1:v]. The trim precedes the video alone, so it does not touch the
    // palette image. A loop count of 0 makes the GIF repeat without end.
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
    // A size target does not fail the conversion; the user is told that it had no effect.
    if (options.hasSizeTarget()) {
        warnings << QStringLiteral(
            "GIF is built from a colour palette, so a size target does not apply to it. Its "
            "size comes from the frame size and frame rate.");
    }
    return FinishedOutput::commit(output, request, warnings);
}

// Everything that makes the engine arguments of one streamed output, so that a size target's
// passes can be built at any bitrate.
struct VideoConverter::StreamRecipe {
    // The first two fields are filled by position in _convertStreamed, so their order must not
    // change.
    QString outputId;
    QStringList input;  // the trim, then the input
    // Stays empty for WebM, whose arguments do not read it.
    VideoArguments::H264Encoder encoder;
    VideoOptions options;
    // The height class from VideoBitrate::outputHeight, used to look up a bitrate. The actual
    // scaling comes from the options.
    int outputHeight = 0;
    VideoArguments::FrameLimits limits;

    QStringList stream(const std::optional<VideoBitrateChoice>& target,
                       const QString& outputPath) const {
        // The output path must stay the last argument, because secondPass takes it off the end.
        // Without a target the arguments fall back to the preset's bitrate or quality.
        return input +
               VideoArguments::streamArguments(outputId, encoder, options, outputHeight, target,
                                               limits) +
               QStringList{FfmpegService::fileUrl(outputPath)};
    }

    QStringList firstPass(const VideoBitrateChoice& target, const QString& logPrefix) const {
        // The codec settings and filters are the same as in the second pass, since the statistics
        // describe the frames after filtering and are only useful for an identical sequence.
        return input +
               VideoArguments::videoCodecArguments(outputId, encoder, options, outputHeight, target,
                                                   limits) +
               VideoArguments::videoFilterArguments(options) +
               VideoArguments::passArguments(1, logPrefix) + VideoArguments::firstPassOutput();
    }

    QStringList secondPass(const VideoBitrateChoice& target, const QString& logPrefix,
                           const QString& outputPath) const {
        // The pass options have to stand before the output file to apply to it, so the path is
        // taken off, the options are added, and the path is put back at the end.
        QStringList arguments = stream(target, outputPath);
        const QString output = arguments.takeLast();
        return arguments + VideoArguments::passArguments(2, logPrefix) + QStringList{output};
    }
};

ConversionResult VideoConverter::_convertStreamed(const ConversionRequest& request,
                                                  const VideoOptions& options,
                                                  const QStringList& trim,
                                                  std::optional<Duration> clip,
                                                  std::optional<Duration> span) {
    const QString& outputId = request.outputFormatId;

    std::optional<VideoBitrateChoice> target;
    if (options.hasSizeTarget()) {
        // The encode aims a little under the target; the notes speak of the target itself.
        const VideoBitrateChoice choice = VideoSizeTarget::choose(
            clip, options.preset, VideoSizeTarget::aimBytes(*options.targetSizeBytes));
        // A bitrate of 0 means none could be chosen. The target then stays empty, the encode runs
        // once on the quality settings, and sizeTargetWarnings says that the target was not
        // applied.
        if (choice.videoBitrateKbps > 0) {
            target = choice;
        }
    }

    StreamRecipe recipe{outputId, trim + FfmpegService::inputArguments(request.input.path)};
    recipe.options = options;
    // WebM always uses VP9, so only H.264 outputs need to know which encoders exist.
    if (outputId == QLatin1String("mp4") || outputId == QLatin1String("mov")) {
        recipe.encoder = VideoArguments::h264Encoder(ffmpeg_.encoders(), options.usesFastExport());
    }
    // A failed probe is not an error here: the height then comes from the options or the default
    // of 720, and the frame limits stay open.
    const std::optional<VideoStreamInfo> source = ffmpeg_.probeVideoStream(request.input.path);
    request.checkCancelled();
    const std::optional<QSize> dimensions =
        source ? std::optional<QSize>(source->size) : std::nullopt;
    // Must come before frameLimits, which compares this height with the source's shorter side.
    recipe.outputHeight = VideoBitrate::outputHeight(options, dimensions);
    recipe.limits = frameLimits(options, source, recipe.outputHeight);

    // Two passes need both a bitrate and a clip length, because the correction after the second
    // pass is worked out from the length.
    if (target && clip) {
        return _encodeToSize(request, recipe, *clip, span, *target);
    }
    StagedOutput output(request.outputPath);
    _encode(request, recipe.stream(target, output.tempPath()), scaledProgress(request, 0, 1), clip);
    // The span is compared while the file is still staged, ahead of the commit.
    OutputSpan::checkComplete(ffmpeg_, output.tempPath(), span);
    return FinishedOutput::commit(output, request, sizeTargetWarnings(options, clip, target));
}

ConversionResult VideoConverter::_encodeToSize(const ConversionRequest& request,
                                               const StreamRecipe& recipe, Duration clip,
                                               std::optional<Duration> span,
                                               VideoBitrateChoice target) {
    // The notes and the retry are measured against the user's own target, not the slightly lower
    // size the bitrate was aimed at.
    const qint64 targetBytes = *recipe.options.targetSizeBytes;
    // The first pass takes a different part of the total time in each codec, so the progress is
    // split accordingly.
    const double firstShare =
        recipe.outputId == QLatin1String("webm") ? vp9FirstPassShare : h264FirstPassShare;
    // Both the second pass and a retry read these statistics, so the log must live until the end
    // of the function. Its destructor removes the files, also when a run throws.
    const PassLog log(request);
    _encode(request, recipe.firstPass(target, log.prefix()), scaledProgress(request, 0, firstShare),
            clip);
    request.checkCancelled();

    // Held by pointer so that a better retry can take its place.
    auto output = std::make_unique<StagedOutput>(request.outputPath);
    _encode(request, recipe.secondPass(target, log.prefix(), output->tempPath()),
            scaledProgress(request, firstShare, 1 - firstShare), clip);
    OutputSpan::checkComplete(ffmpeg_, output->tempPath(), span);
    // The size is read from the staged file, since the decision to retry has to be made before
    // anything is committed.
    qint64 written = QFileInfo(output->tempPath()).size();

    // A floored bitrate cannot reach the target whatever is done; otherwise one more second
    // pass at a corrected bitrate brings a file that missed back within the target.
    if (!target.floored && !VideoSizeTarget::meetsTarget(targetBytes, written)) {
        const int corrected =
            VideoSizeTarget::correctedKbps(target.videoBitrateKbps, targetBytes, written, clip);
        // An unchanged bitrate would only repeat the same encode, so the file is kept as it is.
        if (corrected != target.videoBitrateKbps) {
            request.checkCancelled();
            // The retry gets a staged output of its own, so the first result is still there if the
            // second turns out worse. The first pass is not repeated, as its statistics do not
            // depend on the file just written.
            auto retry = std::make_unique<StagedOutput>(request.outputPath);
            // How long this takes is known only now, so it shows as work without a fraction.
            _encode(
                request, recipe.secondPass({corrected, false}, log.prefix(), retry->tempPath()),
                [&request](std::optional<double>) { request.report(std::nullopt); }, clip);
            OutputSpan::checkComplete(ffmpeg_, retry->tempPath(), span);
            const qint64 retried = QFileInfo(retry->tempPath()).size();
            // The closer file wins, and a tie keeps the first. There is no further attempt, so the
            // result may still miss the target, which the note then reports.
            if (VideoSizeTarget::missedBy(targetBytes, retried) <
                VideoSizeTarget::missedBy(targetBytes, written)) {
                // The file and its size must change together, or the note would describe the file
                // that was dropped.
                output = std::move(retry);
                written = retried;
            }
        }
    }
    // The original choice is passed even after a retry, because the notes read only its floored
    // flag and never its bitrate.
    return FinishedOutput::commit(*output, request,
                                  sizeTargetWarnings(recipe.options, clip, target, written));
}

void VideoConverter::_encode(const ConversionRequest& request, const QStringList& arguments,
                             const FfmpegService::FractionReceiver& progress,
                             std::optional<Duration> clip) {
    const FfmpegResult result =
        ffmpeg_.run(arguments, request.cancelToken, progress, runOptions(request, clip));
    // Throwing here unwinds the caller before its commit. The engine's own reason is preferred,
    // and the general text with the format's label is used only when there is none.
    if (!result.success) {
        throw ConversionException(
            result.reason.value_or(QStringLiteral("Could not create a %1 file from this video.")
                                       .arg(request.outputSpec().label)),
            damagedInputHint);
    }
}

QStringList VideoConverter::sizeTargetWarnings(const VideoOptions& options,
                                               std::optional<Duration> clip,
                                               const std::optional<VideoBitrateChoice>& target,
                                               std::optional<qint64> writtenBytes) {
    if (!options.hasSizeTarget()) {
        return {};
    }
    const qint64 targetBytes = *options.targetSizeBytes;
    const QString size = Helpers::formatBytes(targetBytes);
    // Reached when no bitrate could be chosen or the length is unknown, so this must be tested
    // before either is dereferenced below.
    if (!target || !clip) {
        return {QStringLiteral("The clip length could not be read, so the %1 target was not "
                               "applied.")
                    .arg(size)};
    }
    if (!target->floored) {
        // Only the two-pass route supplies a measured size, so only it can state the real result;
        // otherwise the wording stays approximate.
        if (writtenBytes) {
            return {sizeOutcome(targetBytes, *writtenBytes)};
        }
        return {QStringLiteral("Encoded to about %1. The exact size depends on how much is "
                               "moving in the picture.")
                    .arg(size)};
    }
    // From here on the bitrate was floored, so the measured size is left out. The user instead
    // learns the smallest size for this clip and the longest clip for this target, shown as zero
    // when no such length exists.
    const QString minimum =
        Helpers::formatBytes(VideoSizeTarget::minimumSizeBytes(*clip, options.preset));
    const auto longest = VideoSizeTarget::maxDurationForTarget(options.preset, targetBytes);
    const QString longestText = Helpers::formatDuration(longest.value_or(Duration::zero()));
    return {QStringLiteral("This clip is too long for a %1 target \u2014 the smallest it can be is "
                           "about %2, so it was encoded at the lowest usable bitrate instead. "
                           "Trim it to %3 or less to reach %1.")
                .arg(size, minimum, longestText)};
}
