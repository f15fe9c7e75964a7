/*
 * Checks how fast export picks a video bitrate. One test maps frame heights to fixed rates; the
 * other follows the options to a ladder height and from there to a rate.
 */
#include "services/video/fast_export.h"

#include <gtest/gtest.h>

namespace {

TEST(FastExport, FixedLadderByHeight) {
    // Pairs sit on both sides of a step: 1080 gives 8000 but 1079 gives 5000. Even height 0 gets
    // the lowest rate, 800.
    const std::pair<int, int> cases[] = {{2160, 8000}, {1080, 8000}, {1079, 5000},
                                         {720, 5000},  {480, 2500},  {479, 1200},
                                         {360, 1200},  {359, 800},   {0, 800}};
    for (const auto& [height, kbps] : cases) {
        SCOPED_TRACE(height);
        EXPECT_EQ(FastExport::videoKbpsForHeight(height), kbps);
    }
}

TEST(FastExport, LadderHeightIgnoresThePresetAndTheSource) {
    VideoOptions options;
    options.preset = AudioQualityPreset::low;
    EXPECT_EQ(FastExport::ladderHeight(options), 720);
    EXPECT_EQ(FastExport::videoKbps(options), 5000);

    options.resizeMode = ResizeMode::percent;
    options.percent = 25;
    EXPECT_EQ(FastExport::ladderHeight(options), 720);

    options.resizeMode = ResizeMode::dimensions;
    // A width alone does not move the ladder from 720; only a height does.
    options.width = 640;
    EXPECT_EQ(FastExport::ladderHeight(options), 720);
    options.height = 1080;
    EXPECT_EQ(FastExport::ladderHeight(options), 1080);
    EXPECT_EQ(FastExport::videoKbps(options), 8000);
    options.height = 360;
    EXPECT_EQ(FastExport::videoKbps(options), 1200);
}

}  // namespace
