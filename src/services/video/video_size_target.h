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

// A size target is met by a file no larger than the target and at most this much under it.
inline constexpr double targetTolerance = 0.05;

// What a two-pass encode aims at: a little under the target, which leaves room for the
// container's own bytes and the encoder's last few percent of rate error.
inline constexpr double aimFraction = 0.97;
qint64 aimBytes(qint64 targetBytes);

// Whether a file of `writtenBytes` meets the target.
bool meetsTarget(qint64 targetBytes, qint64 writtenBytes);

// How far a file is from meeting the target, for choosing the better of two encodes: 0 when it
// meets it, the fraction it is short by beyond the tolerance, and above 1 when it is larger.
double missedBy(qint64 targetBytes, qint64 writtenBytes);

// The video bitrate that should have led to the aimed size, given what `videoKbps` led to:
// every byte off the aim is taken from or given to the video, whatever caused it (a quiet
// sound track that needs fewer bits than its bitrate, say). Kept within the usable bitrates.
int correctedKbps(int videoKbps, qint64 targetBytes, qint64 writtenBytes, Duration clip);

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
