#pragma once

#include <QSize>
#include <QString>
#include <optional>

#include "models/audio_quality_preset.h"
#include "models/video_options.h"
#include "services/video/video_bitrate_choice.h"
#include "utils/duration.h"

// Turns a wanted file size into a video bitrate, tells whether a size is reachable for a
// clip, and estimates output sizes. Durations count in whole milliseconds; the estimates
// allow 10 % for the container, the bitrate choice spends the whole target on the streams.
namespace VideoSizeTarget {

inline constexpr double containerOverhead = 1.1;
inline constexpr int minimumVideoKbps = 200;
inline constexpr int maximumVideoKbps = 20000;

VideoBitrateChoice choose(std::optional<Duration> clip, AudioQualityPreset preset,
                          qint64 targetBytes);

// The smallest total bitrate worth encoding at: the audio plus the lowest usable video.
int minTotalKbps(AudioQualityPreset preset);

// The longest clip that fits the target at the lowest usable bitrate; none without a target.
std::optional<Duration> maxDurationForTarget(AudioQualityPreset preset, qint64 targetBytes);

bool isAchievable(Duration clip, AudioQualityPreset preset, qint64 targetBytes);

// The smallest the clip can be at the lowest usable bitrate.
qint64 minimumSizeBytes(Duration clip, AudioQualityPreset preset);

qint64 estimateBytes(int audioKbps, Duration clip, int videoKbps);

// The size the video controls predict for an output; none when no estimate can be given (GIF,
// an unknown length, WebM whose quality mode has no fixed bitrate, the hardware encoder).
std::optional<qint64> estimateOutputBytes(std::optional<Duration> clip, const QString& outputId,
                                          bool isGif, const VideoOptions& options,
                                          std::optional<QSize> source);

}  // namespace VideoSizeTarget
