/*
 * Turns an output height and quality preset into kilobits per second through a fixed table, and
 * works out that height from the resize options and the source's frame size. Callers get the
 * height from outputHeight first and pass it to videoKbpsFor. Nothing is stored between calls.
 */
#include "services/video/video_bitrate.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace VideoBitrate {

namespace {

struct LadderRow {
    int minimumHeight;
    std::array<int, 4> kbps;  // low, medium, high, original
};

// The rows must stay in falling order of height, because the search stops at the first match: 700
// at high skips 1080 and 720 and takes 1700 from the 480 row.
constexpr std::array<LadderRow, 5> ladder = {{
    {1080, {1800, 3000, 5000, 8000}},
    {720, {900, 1600, 2800, 4500}},
    {480, {500, 1000, 1700, 2800}},
    {360, {350, 650, 1100, 1800}},
    {0, {250, 450, 750, 1200}},
}};

constexpr int audioKbpsWithoutPreset = 192;

}  // namespace

int videoKbpsFor(int height, AudioQualityPreset preset) {
    // The index is unchecked, so indexOf must give 0 to 3 in the column order.
    const auto column = static_cast<std::size_t>(indexOf(preset));
    for (const auto& row : ladder) {
        if (row.minimumHeight <= height) {
            return row.kbps[column];
        }
    }
    return ladder.back().kbps[column];
}

int outputHeight(const VideoOptions& options, std::optional<QSize> source) {
    const bool sourceKnown = source && source->width() >= 1 && source->height() >= 1;
    const std::optional<int> shortSide =
        sourceKnown ? std::optional<int>(std::min(source->width(), source->height()))
                    : std::nullopt;
    switch (options.resizeMode) {
        case ResizeMode::percent: {
            const double height = shortSide.value_or(defaultHeight) * options.percent / 100.0;
            return std::max(1, static_cast<int>(std::round(height)));
        }
        case ResizeMode::dimensions:
            if (options.height) {
                return *options.height;
            }
            // 1280 wide from 1920x1080 gives 720.
            if (options.width && source && source->width() > 0) {
                const long long height = std::llround(static_cast<double>(*options.width) *
                                                      source->height() / source->width());
                if (height > 0) {
                    return static_cast<int>(height);
                }
            }
            return shortSide.value_or(defaultHeight);
        case ResizeMode::none:
            break;
    }
    return shortSide.value_or(defaultHeight);
}

int audioKbpsFor(AudioQualityPreset preset) {
    return audioKbps(preset).value_or(audioKbpsWithoutPreset);
}

}  // namespace VideoBitrate
