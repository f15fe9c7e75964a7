#pragma once

#include <QString>
#include <optional>
#include <utility>

#include "models/audio_quality_preset.h"
#include "models/resize_mode.h"
#include "utils/duration.h"
#include "utils/json_fields.h"

// How a video output is encoded, sized and trimmed.
struct VideoOptions {
    AudioQualityPreset preset = AudioQualityPreset::high;
    ResizeMode resizeMode = ResizeMode::none;
    std::optional<int> width;
    std::optional<int> height;
    double percent = 100;
    std::optional<int> fps;  // none keeps the source rate
    std::optional<Duration> trimStart;
    std::optional<Duration> trimEnd;        // a time in the source, not a length
    std::optional<qint64> targetSizeBytes;  // none or below 1: no target
    bool fastExport = false;

    struct Changes {
        std::optional<AudioQualityPreset> preset;
        std::optional<ResizeMode> resizeMode;
        std::optional<std::optional<int>> width;
        std::optional<std::optional<int>> height;
        std::optional<double> percent;
        std::optional<std::optional<int>> fps;
        std::optional<std::optional<Duration>> trimEnd;
        std::optional<std::optional<qint64>> targetSizeBytes;
        std::optional<bool> fastExport;
        // Start width and height from none; a width or height given alongside still applies.
        bool clearSize = false;
    };
    VideoOptions copyWith(const Changes& changes) const;

    // Replaces both trim points with exactly these (none clears one).
    VideoOptions withTrim(std::optional<Duration> start = std::nullopt,
                          std::optional<Duration> end = std::nullopt) const;

    // The settings an animated GIF needs to stay a reasonable size: 12 fps, 480 px high,
    // at most the first 15 seconds — each only where the user has not chosen otherwise.
    VideoOptions withGifDefaults() const;

    bool hasSizeTarget() const { return targetSizeBytes && *targetSizeBytes >= 1; }

    // The hardware encoder is only used without a size target, which needs two passes.
    bool usesFastExport() const { return fastExport && !hasSizeTarget(); }

    // The section to convert as (start, length); none when no trim end is set. The length is
    // none when converting to the end of the source, and may be zero or negative.
    struct TrimRange {
        Duration start;
        std::optional<Duration> length;
        bool operator==(const TrimRange&) const = default;
    };
    std::optional<TrimRange> trimRange(std::optional<Duration> sourceDuration) const;

    QString summary() const;
    Json toJson() const;
    static VideoOptions fromJson(const Json& object);

    bool operator==(const VideoOptions&) const = default;
};
