#pragma once

#include <chrono>

// Time spans (media lengths, trim points, elapsed time) are kept to the microsecond.
using Duration = std::chrono::microseconds;

// The time a QElapsedTimer (or any nanosecond count) measured.
inline constexpr Duration fromNanoseconds(long long nanoseconds) {
    return std::chrono::duration_cast<Duration>(std::chrono::nanoseconds(nanoseconds));
}

inline constexpr double toSeconds(Duration duration) {
    return static_cast<double>(duration.count()) / 1'000'000.0;
}
