#pragma once

#include <QSize>
#include <optional>

#include "models/audio_quality_preset.h"
#include "models/video_options.h"

// The H.264 video bitrate for an output height and quality preset, and the output height
// itself. The video converter and the video option controls both use these, so what the
// screen predicts is what the conversion does.
namespace VideoBitrate {

// The output height assumed when nothing else is known.
inline constexpr int defaultHeight = 720;

// Video kilobits per second from the ladder: the first row, from 1080 down, whose minimum
// height is at most `height`.
int videoKbpsFor(int height, AudioQualityPreset preset);

// The height class the output will be in. The short side of the source stands in for its
// height, so portrait videos get the bitrate of their real resolution.
int outputHeight(const VideoOptions& options, std::optional<QSize> source);

// The audio bitrate inside a video: the preset's, or 192 kbps for "original".
int audioKbpsFor(AudioQualityPreset preset);

}  // namespace VideoBitrate
