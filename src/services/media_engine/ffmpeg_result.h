#pragma once

#include <QString>
#include <optional>

// The outcome of one media engine run. A failed run carries the line of the engine's output
// that best explains it; none when no line qualified (the caller then words its own message).
struct FfmpegResult {
    bool success = false;
    std::optional<QString> reason;

    bool operator==(const FfmpegResult&) const = default;
};
