/*
 * Pins the figures that VideoBitrate hands to an encode: a video bitrate from a picture height and
 * preset, the output height from the resize options and an optional source size, and the bitrate
 * of the sound track. The first two tests walk a table of cases and trace each row, so a failure
 * names the row that broke. Nothing is encoded here, which keeps the edge cases cheap to cover.
 */
#include "services/video/video_bitrate.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

namespace {

using P = AudioQualityPreset;

// Neighbouring heights show that a row's minimum is inclusive: with the high preset, 1080 lines
// give 5000 kbps and 1079 give 2800. Zero and negative heights still get a usable bitrate instead
// of failing.
TEST(VideoBitrate, LadderTakesTheFirstRowWhoseMinimumHeightFits) {
    struct Case {
        int height;
        P preset;
        int kbps;
    };
    const Case cases[] = {
        {2160, P::original, 8000}, {1080, P::high, 5000},    {1079, P::high, 2800},
        {720, P::low, 900},        {720, P::medium, 1600},   {719, P::original, 2800},
        {480, P::medium, 1000},    {360, P::original, 1800}, {359, P::high, 750},
        {200, P::low, 250},        {0, P::medium, 450},      {-10, P::original, 1200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " " << name(c.preset).toStdString());
        EXPECT_EQ(VideoBitrate::videoKbpsFor(c.height, c.preset), c.kbps);
    }
}

TEST(VideoBitrate, OutputHeightFollowsTheResizeModeAndTheShortSide) {
    VideoOptions none;
    VideoOptions percent50;
    percent50.resizeMode = ResizeMode::percent;
    percent50.percent = 50;
    VideoOptions heightOnly;
    heightOnly.resizeMode = ResizeMode::dimensions;
    heightOnly.height = 480;
    VideoOptions widthOnly;
    widthOnly.resizeMode = ResizeMode::dimensions;
    widthOnly.width = 1280;
    VideoOptions noSides;
    noSides.resizeMode = ResizeMode::dimensions;
    VideoOptions tinyPercent = percent50;
    // 0.01 % of 100 pixels is a hundredth of a pixel, so the result has to be raised to 1.
    tinyPercent.percent = 0.01;

    struct Case {
        const char* what;
        VideoOptions options;
        std::optional<QSize> source;
        int height;
    };
    // A lone width is turned into a height through the source's shape: 1280 × 1080 ÷ 1920 = 720.
    // An absent or empty source has no shape to use, and 720 is the answer then too.
    const Case cases[] = {
        {"portrait source keeps its short side", none, QSize(1080, 1920), 1080},
        {"unknown source", none, std::nullopt, 720},
        {"half of 2160p", percent50, QSize(3840, 2160), 1080},
        {"half of the default", percent50, std::nullopt, 360},
        {"never below one pixel", tinyPercent, QSize(100, 100), 1},
        {"chosen height", heightOnly, QSize(1920, 1080), 480},
        {"width only, landscape", widthOnly, QSize(1920, 1080), 720},
        {"width only, unknown source", widthOnly, std::nullopt, 720},
        {"width only, empty source", widthOnly, QSize(0, 0), 720},
        {"no sides", noSides, QSize(640, 360), 360},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(VideoBitrate::outputHeight(c.options, c.source), c.height);
    }
}

TEST(VideoBitrate, AudioTrackUsesThePresetOr192ForOriginal) {
    EXPECT_EQ(VideoBitrate::audioKbpsFor(P::low), 96);
    EXPECT_EQ(VideoBitrate::audioKbpsFor(P::high), 256);
    EXPECT_EQ(VideoBitrate::audioKbpsFor(P::original), 192);
}

}  // namespace
