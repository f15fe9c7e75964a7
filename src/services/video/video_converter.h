#pragma once

#include <QStringList>
#include <chrono>
#include <optional>

#include "models/audio_options.h"
#include "models/video_options.h"
#include "services/conversion/converter.h"
#include "services/video/video_bitrate_choice.h"

class FfmpegService;
class StagedOutput;

// Converts videos: MP4, MOV and WebM with one engine run, animated GIF with two (a colour
// palette, then the frames mapped onto it), and audio files by extracting the sound track.
// Trim, resize, frame rate, quality preset, size target and fast export come from the
// request's VideoOptions.
class VideoConverter : public Converter {
public:
    explicit VideoConverter(FfmpegService& ffmpeg);

    MediaKind kind() const override { return MediaKind::video; }
    ConversionResult convert(const ConversionRequest& request) override;

    // A GIF of more than three minutes would take very long to build and be enormous.
    static constexpr std::chrono::seconds gifLengthLimit{180};

    // The notes about a size target; empty when no target is set.
    static QStringList sizeTargetWarnings(const VideoOptions& options, std::optional<Duration> clip,
                                          const std::optional<VideoBitrateChoice>& target);

private:
    ConversionResult _extractAudio(const ConversionRequest& request, const QStringList& trim,
                                   std::optional<Duration> clip);
    ConversionResult _convertGif(const ConversionRequest& request, const VideoOptions& options,
                                 const QStringList& trim, std::optional<Duration> clip);
    ConversionResult _convertStreamed(const ConversionRequest& request, const VideoOptions& options,
                                      const QStringList& trim, std::optional<Duration> clip);

    FfmpegService& ffmpeg_;
};
