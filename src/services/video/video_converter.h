#pragma once

#include <QStringList>
#include <chrono>
#include <optional>

#include "models/audio_options.h"
#include "models/video_options.h"
#include "services/conversion/converter.h"
#include "services/media_engine/ffmpeg_service.h"
#include "services/video/video_bitrate_choice.h"

class StagedOutput;

// Converts videos: MP4, MOV and WebM with one engine run (two for a size target: one to
// measure the clip, one to encode it), animated GIF with two (a colour palette, then the frames
// mapped onto it), and audio files by extracting the sound track.
// Trim, resize, frame rate, quality preset, size target and fast export come from the
// request's VideoOptions.
class VideoConverter : public Converter {
public:
    explicit VideoConverter(FfmpegService& ffmpeg);

    MediaKind kind() const override { return MediaKind::video; }
    ConversionResult convert(const ConversionRequest& request) override;

    // A GIF of more than three minutes would take very long to build and be enormous.
    static constexpr std::chrono::seconds gifLengthLimit{180};

    // The notes about a size target; empty when no target is set. With the size of the file
    // that was written, they say how close it came to the target.
    static QStringList sizeTargetWarnings(const VideoOptions& options, std::optional<Duration> clip,
                                          const std::optional<VideoBitrateChoice>& target,
                                          std::optional<qint64> writtenBytes = std::nullopt);

    // How much of a two-pass encode's time its first pass takes. The first pass only gathers
    // statistics with the encoder's fast analysis, so it is the shorter one.
    static constexpr double h264FirstPassShare = 0.3;
    static constexpr double vp9FirstPassShare = 0.25;

private:
    ConversionResult _extractAudio(const ConversionRequest& request, const QStringList& trim,
                                   std::optional<Duration> clip);
    ConversionResult _convertGif(const ConversionRequest& request, const VideoOptions& options,
                                 const QStringList& trim, std::optional<Duration> clip);
    ConversionResult _convertStreamed(const ConversionRequest& request, const VideoOptions& options,
                                      const QStringList& trim, std::optional<Duration> clip,
                                      std::optional<Duration> span);
    // A size target's encode: a first pass that measures the clip, a second that spends the
    // bitrate where the picture needs it, and, should the file still miss the target, the
    // second pass once more at a corrected bitrate.
    struct StreamRecipe;
    ConversionResult _encodeToSize(const ConversionRequest& request, const StreamRecipe& recipe,
                                   Duration clip, std::optional<Duration> span,
                                   VideoBitrateChoice target);
    // Runs one encode into `output`; raises the conversion's failure when the engine fails.
    void _encode(const ConversionRequest& request, const QStringList& arguments,
                 const FfmpegService::FractionReceiver& progress, std::optional<Duration> clip);

    FfmpegService& ffmpeg_;
};
