/*
 * Converts one audio file with a single engine run. convert() probes the source first, since its
 * duration, stream format and cover art decide the arguments, then lets the engine write to a
 * staged path, checks the length of what was written and commits it with the warnings. A failed
 * run throws before the commit is reached.
 */
#include "services/audio/audio_converter.h"

#include "services/audio/audio_encoding.h"
#include "services/conversion/finished_output.h"
#include "services/conversion/staged_output.h"
#include "services/media_engine/ffmpeg_service.h"
#include "services/media_engine/output_span.h"
#include "utils/conversion_exception.h"

AudioConverter::AudioConverter(FfmpegService& ffmpeg) : ffmpeg_(ffmpeg) {}

ConversionResult AudioConverter::convert(const ConversionRequest& request) {
    request.checkCancelled();
    // A request without audio options is converted with the defaults.
    const AudioOptions* given = request.options.as<AudioOptions>();
    const AudioOptions options = given != nullptr ? *given : AudioOptions{};
    const FormatSpec& spec = request.outputSpec();
    const QString& outputId = request.outputFormatId;

    const std::optional<Duration> duration = ffmpeg_.probeDuration(request.input.path);
    // Only loudness normalisation needs to know the source's rate and sample format.
    const std::optional<AudioStreamInfo> sourceAudio =
        options.normalizeVolume ? ffmpeg_.probeAudioStream(request.input.path) : std::nullopt;
    const std::optional<CoverArt> cover = ffmpeg_.probeCoverArt(request.input.path);
    request.checkCancelled();
    const bool keepsCover = cover && AudioEncoding::holdsCoverArt(outputId);

    // FFmpeg applies options to the file named after them, so the input arguments come first and
    // the output path last.
    StagedOutput output(request.outputPath);
    // Without cover art to keep, "-vn" leaves out every picture stream.
    const QStringList arguments =
        FfmpegService::inputArguments(request.input.path) +
        (keepsCover ? AudioEncoding::coverArtArguments(*cover)
                    : QStringList{QStringLiteral("-vn")}) +
        AudioEncoding::codecArguments(outputId, options) +
        AudioEncoding::filterArgumentsFor(outputId, options, sourceAudio) +
        QStringList{FfmpegService::fileUrl(output.tempPath())};

    const FfmpegResult result = ffmpeg_.run(
        arguments, request.cancelToken, [&](std::optional<double> p) { request.report(p); },
        {.totalDuration = duration,
         .onSpeed = [&](std::optional<double> s) { request.reportSpeed(s); }});
    if (!result.success) {
        throw ConversionException(
            result.reason.value_or(
                QStringLiteral("Could not create a %1 file from this audio.").arg(spec.label)),
            QStringLiteral("The file may be damaged or use an unsupported codec."));
    }

    // A run that reports success may still have written too little, so the result is measured
    // against the source's duration before it is committed.
    OutputSpan::checkComplete(ffmpeg_, output.tempPath(), duration);

    QStringList warnings = AudioEncoding::rateNotes(outputId, options);
    if (cover && !keepsCover) {
        warnings << AudioEncoding::coverArtDroppedNote(spec.label);
    }
    // FLAC with the low preset gets this note; FLAC with the original preset does not, as nothing
    // was ignored.
    if (AudioEncoding::isLossless(outputId) && options.preset != AudioQualityPreset::original) {
        warnings << QStringLiteral("%1 is lossless, so the quality preset was not applied.")
                        .arg(spec.label);
    }
    return FinishedOutput::commit(output, request, warnings);
}
