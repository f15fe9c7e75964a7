/*
 * These tests pin the arithmetic that turns a file size target into a video bitrate, and back into
 * sizes and clip lengths. A bitrate is the target in bits divided by the clip length, minus the
 * audio bitrate of the preset, held between 200 and 20000 kbps. The size and duration functions
 * add ten percent for the container, which choose does not hold back. A second group covers what
 * happens once a file is written: whether its size is close enough, how far off it is, and which
 * bitrate to try next.
 */
#include "services/video/video_size_target.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

namespace {

using namespace std::chrono_literals;
using P = AudioQualityPreset;

constexpr qint64 mib25 = 26'214'400;

TEST(VideoSizeTarget, ChooseSpendsTheTargetOnAudioAndVideo) {
    // A result of {0, false} means that no bitrate follows from the inputs. The second value is
    // true only when the computed bitrate fell below 200 and was raised to it.
    struct Case {
        const char* what;
        std::optional<Duration> clip;
        P preset;
        qint64 target;
        VideoBitrateChoice choice;
    };
    // Clips shorter than a millisecond count as having no length, which keeps the division away
    // from zero. The two floor rows meet at the boundary: 296000 bytes over 8 s is 296 kbps, and
    // less 96 for low audio leaves exactly 200, not floored. 295000 bytes leaves 199, which is
    // raised to 200 and flagged.
    const Case cases[] = {
        // 26214400 × 8 ÷ 60 ÷ 1000 = 3495.25 kbps in all, 256 of them audio.
        {"25 MiB over a minute", Duration(60s), P::high, mib25, {3239, false}},
        {"10 MB over ten minutes", Duration(600s), P::high, 10'000'000, {200, true}},
        {"no clip length", std::nullopt, P::high, mib25, {0, false}},
        {"zero clip", Duration(0s), P::high, mib25, {0, false}},
        {"under a millisecond", Duration(900us), P::high, mib25, {0, false}},
        {"no target", Duration(60s), P::high, 0, {0, false}},
        {"negative target", Duration(60s), P::high, -1, {0, false}},
        {"capped at 20000", Duration(1s), P::low, mib25, {20000, false}},
        // 1 MB over 10 s: 800 kbps, minus 192 for the original preset.
        {"original preset audio", Duration(10s), P::original, 1'000'000, {608, false}},
        {"exactly the floor", Duration(8s), P::low, 296'000, {200, false}},
        {"just under the floor", Duration(8s), P::low, 295'000, {200, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(VideoSizeTarget::choose(c.clip, c.preset, c.target), c.choice);
    }
}

TEST(VideoSizeTarget, ChoiceTextNamesTheBitrateAndTheFloor) {
    // A default choice has bitrate 0 and prints as crf, so zero stands for no fixed bitrate rather
    // than for an empty stream.
    EXPECT_EQ(VideoBitrateChoice{}.debugString(), "VideoBitrateChoice(crf)");
    EXPECT_EQ((VideoBitrateChoice{900, false}).debugString(), "VideoBitrateChoice(900k)");
    EXPECT_EQ((VideoBitrateChoice{200, true}).debugString(), "VideoBitrateChoice(200k, floored)");
}

TEST(VideoSizeTarget, LongestClipForATargetAllowsForTheContainer) {
    // The smallest total is the 200 kbps video floor plus the preset's audio: 200 + 256 for high,
    // 200 + 192 for original.
    EXPECT_EQ(VideoSizeTarget::minTotalKbps(P::high), 456);
    EXPECT_EQ(VideoSizeTarget::minTotalKbps(P::original), 392);
    // 26214400 ÷ 1.1 × 8 ÷ 456000 = 418.0925… s.
    EXPECT_EQ(VideoSizeTarget::maxDurationForTarget(P::high, mib25), Duration(418'092ms));
    // Without a positive target there is no longest clip, and the answer is nullopt rather than a
    // zero duration.
    EXPECT_EQ(VideoSizeTarget::maxDurationForTarget(P::high, 0), std::nullopt);
    EXPECT_EQ(VideoSizeTarget::maxDurationForTarget(P::high, -5), std::nullopt);
}

TEST(VideoSizeTarget, AchievableWhenTheClipFitsTheLongestDuration) {
    // The limit is cut to whole milliseconds and is inclusive, but the clip is compared in
    // microseconds, so one microsecond more already fails. Clips under a millisecond fit even a
    // one byte target, in line with their minimum size of 0.
    EXPECT_TRUE(VideoSizeTarget::isAchievable(Duration(418'092ms), P::high, mib25));
    EXPECT_FALSE(VideoSizeTarget::isAchievable(Duration(418'092'001us), P::high, mib25));
    EXPECT_TRUE(VideoSizeTarget::isAchievable(Duration(0us), P::high, 1));
    EXPECT_TRUE(VideoSizeTarget::isAchievable(Duration(999us), P::high, 1));
    EXPECT_FALSE(VideoSizeTarget::isAchievable(Duration(10s), P::high, 0));
}

TEST(VideoSizeTarget, SizesIncludeTenPercentForTheContainer) {
    // (160 + 200) × 1000 × 60 ÷ 8 × 1.1
    EXPECT_EQ(VideoSizeTarget::minimumSizeBytes(Duration(60s), P::medium), 2'970'000);
    EXPECT_EQ(VideoSizeTarget::minimumSizeBytes(Duration(0s), P::medium), 0);
    EXPECT_EQ(VideoSizeTarget::minimumSizeBytes(Duration(999us), P::medium), 0);
    // (256 + 2800) × 1000 × 10 ÷ 8 × 1.1
    EXPECT_EQ(VideoSizeTarget::estimateBytes(256, Duration(10s), 2800), 4'202'000);
    EXPECT_EQ(VideoSizeTarget::estimateBytes(256, Duration(0s), 2800), 0);
}

// An estimate needs a usable clip length and an mp4 or mov output that is encoded at a known
// bitrate. The other rows must give nullopt, so that callers can tell "unknown" from a small file.
TEST(VideoSizeTarget, OutputEstimateOnlyForPredictableH264Outputs) {
    const VideoOptions defaults;  // high preset, no resize
    VideoOptions withTarget;
    withTarget.targetSizeBytes = mib25;
    VideoOptions fast;
    fast.fastExport = true;
    // Copying withTarget leaves fast export as the one difference, so the matching byte counts in
    // the table show that the target takes precedence over it.
    VideoOptions fastWithTarget = withTarget;
    fastWithTarget.fastExport = true;
    // With the default options this picture size gives the 2800 kbps of video used in the sums
    // below.
    const QSize hd(1280, 720);
    const std::optional<Duration> minute = Duration(60s);

    struct Case {
        const char* what;
        std::optional<Duration> clip;
        const char* output;
        bool gif;
        VideoOptions options;
        std::optional<qint64> bytes;
    };
    const Case cases[] = {
        // (256 + 2800) × 1000 × 60 ÷ 8 × 1.1
        {"quality ladder", minute, "mp4", false, defaults, 25'212'000},
        {"mov too", minute, "mov", false, defaults, 25'212'000},
        // (256 + 3239) × 1000 × 60 ÷ 8 × 1.1
        {"size target", minute, "mp4", false, withTarget, 28'833'750},
        {"target without length", std::nullopt, "mp4", false, withTarget, std::nullopt},
        {"webm", minute, "webm", false, defaults, std::nullopt},
        {"gif", minute, "gif", true, defaults, std::nullopt},
        {"fast export", minute, "mp4", false, fast, std::nullopt},
        {"a target turns fast export off", minute, "mp4", false, fastWithTarget, 28'833'750},
        {"zero length", Duration(0s), "mp4", false, defaults, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(VideoSizeTarget::estimateOutputBytes(c.clip, QString::fromLatin1(c.output), c.gif,
                                                       c.options, hd),
                  c.bytes);
    }
}

}  // namespace

namespace {

// The accepted range runs from 95 to 100 percent of the target, both ends included; a single byte
// over is a miss. The miss is measured on two scales. Too small gives the gap below 95 percent as
// a share of the target, so 9000000 gives 0.95 - 0.9 = 0.05. Too large gives written ÷ target, so
// 10500000 gives 1.05. An oversized file therefore ranks worse than an undersized one.
TEST(VideoSizeTarget, AFileMeetsItsTargetWhenAtMostFivePercentUnder) {
    const qint64 target = 10'000'000;
    struct Case {
        qint64 written;
        bool meets;
        double missedBy;
    };
    const Case cases[] = {
        {10'000'000, true, 0.0},  {9'500'000, true, 0.0},    {9'700'000, true, 0.0},
        {9'000'000, false, 0.05}, {10'500'000, false, 1.05}, {10'000'001, false, 1.0000001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(VideoSizeTarget::meetsTarget(target, c.written), c.meets);
        EXPECT_NEAR(VideoSizeTarget::missedBy(target, c.written), c.missedBy, 1e-9);
    }
    // The aim is 97 percent of the target, inside the accepted range with room for error on both
    // sides.
    EXPECT_EQ(VideoSizeTarget::aimBytes(target), 9'700'000);
}

TEST(VideoSizeTarget, ACorrectionMovesEveryMissedByteIntoTheVideo) {
    using namespace std::chrono_literals;
    // 20 s aimed at 9.7 MB: 8.7 MB is 1 MB short, 400 kbps more; 11.7 MB is 800 kbps less.
    EXPECT_EQ(VideoSizeTarget::correctedKbps(3000, 10'000'000, 8'700'000, Duration(20s)), 3400);
    // The clamps matter when the correction is large. For the 300 kbps case the aim is 970000
    // bytes, so 8030000 bytes too many over 20 s means 3212 kbps less, far below zero before the
    // floor of 200 applies.
    EXPECT_EQ(VideoSizeTarget::correctedKbps(3000, 10'000'000, 11'700'000, Duration(20s)), 2200);
    // Never below the lowest usable bitrate, nor above the highest.
    EXPECT_EQ(VideoSizeTarget::correctedKbps(300, 1'000'000, 9'000'000, Duration(20s)), 200);
    EXPECT_EQ(VideoSizeTarget::correctedKbps(19'000, 100'000'000, 1'000, Duration(20s)), 20'000);
}

}  // namespace
