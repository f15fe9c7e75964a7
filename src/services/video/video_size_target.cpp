/*
 * Converts between file size, clip length and bitrate by plain arithmetic, with no state kept
 * between calls. choose() gives the video bitrate for a first encode, meetsTarget() and missedBy()
 * judge the size that was written, and correctedKbps() turns the miss into a new bitrate. The
 * limits and the estimates work the other way, from bitrates to a length or a size, and include
 * the container factor.
 */
#include "services/video/video_size_target.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "services/video/video_bitrate.h"

namespace VideoSizeTarget {

namespace {

using std::chrono::milliseconds;

double wholeSeconds(Duration clip) {
    return static_cast<double>(std::chrono::duration_cast<milliseconds>(clip).count()) / 1000.0;
}

// Guards the divisions by wholeSeconds(): a length under one millisecond truncates to zero there
// too.
bool longerThanZero(Duration clip) {
    return std::chrono::duration_cast<milliseconds>(clip).count() > 0;
}

}  // namespace

qint64 aimBytes(qint64 targetBytes) {
    return static_cast<qint64>(std::floor(static_cast<double>(targetBytes) * aimFraction));
}

bool meetsTarget(qint64 targetBytes, qint64 writtenBytes) {
    return missedBy(targetBytes, writtenBytes) == 0;
}

// The target must be positive, as it is the divisor. For a target of 1000 bytes, 1100 written
// gives 1.1 and 900 gives about 0.05 (0.10 short less the 0.05 tolerance). A short file stays
// below 1, so it ranks ahead of an oversized one.
double missedBy(qint64 targetBytes, qint64 writtenBytes) {
    const auto target = static_cast<double>(targetBytes);
    const auto written = static_cast<double>(writtenBytes);
    if (written > target) {
        return 1.0 + (written - target) / target;
    }
    return std::max(0.0, (target - written) / target - targetTolerance);
}

int correctedKbps(int videoKbps, qint64 targetBytes, qint64 writtenBytes, Duration clip) {
    if (!longerThanZero(clip)) {
        return videoKbps;
    }
    // With a 10,000,000 byte target the aim is 9,700,000; 10,300,000 bytes written over 60 s is
    // 600,000 too many, or 80 kbps, so 1205 kbps becomes 1125.
    const double offKbps = static_cast<double>(aimBytes(targetBytes) - writtenBytes) * 8.0 /
                           wholeSeconds(clip) / 1000.0;
    const double corrected = std::round(videoKbps + offKbps);
    return static_cast<int>(std::clamp<double>(corrected, minimumVideoKbps, maximumVideoKbps));
}

VideoBitrateChoice choose(std::optional<Duration> clip, AudioQualityPreset preset,
                          qint64 targetBytes) {
    if (targetBytes <= 0 || !clip || !longerThanZero(*clip)) {
        return {0, false};
    }
    const double totalKbps = static_cast<double>(targetBytes) * 8.0 / wholeSeconds(*clip) / 1000.0;
    const double videoKbps = totalKbps - VideoBitrate::audioKbpsFor(preset);
    if (!std::isfinite(videoKbps)) {
        return {0, false};
    }
    // Rounding comes before the comparison: 199.6 counts as 200 and is not flagged, while 199.4 is
    // raised to 200 with the flag set.
    const double rounded = std::round(videoKbps);
    if (rounded < minimumVideoKbps) {
        return {minimumVideoKbps, true};
    }
    return {static_cast<int>(std::min<double>(rounded, maximumVideoKbps)), false};
}

int minTotalKbps(AudioQualityPreset preset) {
    return VideoBitrate::audioKbpsFor(preset) + minimumVideoKbps;
}

std::optional<Duration> maxDurationForTarget(AudioQualityPreset preset, qint64 targetBytes) {
    const int minimumKbps = minTotalKbps(preset);
    if (targetBytes <= 0 || minimumKbps <= 0) {
        return std::nullopt;
    }
    // At 328 kbps in total, 10,000,000 bytes hold about 221.729 s. Rounding down to the
    // millisecond keeps the result within the target.
    const double seconds =
        static_cast<double>(targetBytes) / containerOverhead * 8.0 / (minimumKbps * 1000.0);
    if (!std::isfinite(seconds) || seconds <= 0) {
        return std::nullopt;
    }
    return std::chrono::duration_cast<Duration>(
        milliseconds(static_cast<long long>(std::floor(seconds * 1000.0))));
}

bool isAchievable(Duration clip, AudioQualityPreset preset, qint64 targetBytes) {
    if (targetBytes <= 0) {
        return false;
    }
    // Checked first because a clip without a length needs no bytes, so any positive target will
    // do.
    if (clip < milliseconds(1)) {
        return true;
    }
    const auto longest = maxDurationForTarget(preset, targetBytes);
    return !longest || *longest >= clip;
}

qint64 minimumSizeBytes(Duration clip, AudioQualityPreset preset) {
    if (!longerThanZero(clip)) {
        return 0;
    }
    return std::llround(minTotalKbps(preset) * 1000.0 * wholeSeconds(clip) / 8.0 *
                        containerOverhead);
}

qint64 estimateBytes(int audioKbps, Duration clip, int videoKbps) {
    if (!longerThanZero(clip)) {
        return 0;
    }
    return std::llround((audioKbps + videoKbps) * 1000.0 * wholeSeconds(clip) / 8.0 *
                        containerOverhead);
}

std::optional<qint64> estimateOutputBytes(std::optional<Duration> clip, const QString& outputId,
                                          bool isGif, const VideoOptions& options,
                                          std::optional<QSize> source) {
    if (isGif || !clip || !longerThanZero(*clip) ||
        (outputId != QLatin1String("mp4") && outputId != QLatin1String("mov")) ||
        options.usesFastExport()) {
        return std::nullopt;
    }
    int videoKbps = 0;
    // A target below reach is estimated at the minimum bitrate, so the prediction can then exceed
    // the target.
    if (options.hasSizeTarget()) {
        videoKbps = choose(clip, options.preset, *options.targetSizeBytes).videoBitrateKbps;
        if (videoKbps == 0) {
            return std::nullopt;
        }
    } else {
        videoKbps =
            VideoBitrate::videoKbpsFor(VideoBitrate::outputHeight(options, source), options.preset);
    }
    return estimateBytes(VideoBitrate::audioKbpsFor(options.preset), *clip, videoKbps);
}

}  // namespace VideoSizeTarget
