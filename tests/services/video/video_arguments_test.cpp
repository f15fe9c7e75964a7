/*
 * Checks the ffmpeg arguments built for video conversion, and the warnings shown after an encode
 * with a size target. Small helpers build options and expected argument lists, and tables of cases
 * compare complete lists, so the order of arguments counts as well as their values. MP4, MOV and
 * WebM go through the stream arguments, while GIF has its own pair of filter graphs. Nothing here
 * runs ffmpeg: the tests compare strings, numbers and lists only.
 */
#include "services/video/video_arguments.h"

#include <gtest/gtest.h>

#include "services/video/video_converter.h"
#include "support/qt_printers.h"
#include "utils/conversion_exception.h"

namespace {

using namespace std::chrono_literals;
using P = AudioQualityPreset;
using VideoArguments::H264Encoder;

// The middle member holds extra arguments that go directly behind the encoder name, as in -c:v
// libx264 -preset veryfast. The last member is true for the two encoders expected when fast export
// is asked for.
const H264Encoder openh264{"libopenh264", {}, false};
const H264Encoder x264{"libx264", {}, false};
const H264Encoder mediaFoundation{"h264_mf", {}, true};
const H264Encoder x264Fast{"libx264", {"-preset", "veryfast"}, true};

// VP9's speed settings for a frame width: constant quality in one fast pass, a size target in
// the two passes of the "good" deadline.
enum class Passes { one, two };

// Builds the expected speed block so the WebM cases need not repeat it. The thread count is taken
// from the code under test, because a fixed number could fail on a machine with a different
// processor.
QStringList vp9Speed(int columns, Passes passes = Passes::one) {
    const bool two = passes == Passes::two;
    return {"-deadline",     two ? "good" : "realtime",
            "-cpu-used",     two ? "5" : "4",
            "-row-mt",       "1",
            "-tile-columns", QString::number(columns),
            "-threads",      QString::number(VideoArguments::encoderThreads())};
}

VideoOptions preset(P value) {
    VideoOptions options;
    options.preset = value;
    return options;
}

TEST(VideoArguments, TimesHaveExactlyThreeDecimalsOfWholeMilliseconds) {
    EXPECT_EQ(VideoArguments::seconds(Duration(12'500ms)), "12.500");
    EXPECT_EQ(VideoArguments::seconds(Duration(5s)), "5.000");
    EXPECT_EQ(VideoArguments::seconds(Duration(0s)), "0.000");
    // Microseconds are cut off, not rounded: 1234567 µs is 1234 whole milliseconds, so 1.234 and
    // not 1.235.
    EXPECT_EQ(VideoArguments::seconds(Duration(1'234'567us)), "1.234");
    // Times over a minute stay a plain count of seconds and are not split into hours and minutes.
    EXPECT_EQ(VideoArguments::seconds(Duration(3723s)), "3723.000");
}

TEST(VideoArguments, TrimSeeksToAStartAboveZeroAndLimitsTheLength) {
    using Range = VideoOptions::TrimRange;
    EXPECT_EQ(VideoArguments::trimArguments(std::nullopt), QStringList{});
    EXPECT_EQ(VideoArguments::trimArguments(Range{Duration(5s), std::nullopt}),
              (QStringList{"-ss", "5.000"}));
    // A start of zero adds no -ss, so a range from the beginning is expressed by its length alone.
    EXPECT_EQ(VideoArguments::trimArguments(Range{Duration(0s), Duration(2'500ms)}),
              (QStringList{"-t", "2.500"}));
    // The second value is a length, not an end point: starting at 1.25 s with 10 s gives -t
    // 10.000, not 8.750.
    EXPECT_EQ(VideoArguments::trimArguments(Range{Duration(1'250ms), Duration(10s)}),
              (QStringList{"-ss", "1.250", "-t", "10.000"}));
}

TEST(VideoArguments, ScaleFilterKeepsTheShape) {
    // Takes width and height as optionals because a missing side selects a different filter; {} in
    // the table means not set.
    const auto sized = [](ResizeMode mode, std::optional<int> width, std::optional<int> height,
                          double percent = 100) {
        VideoOptions options;
        options.resizeMode = mode;
        options.width = width;
        options.height = height;
        options.percent = percent;
        return options;
    };
    // In ffmpeg a size of -2 derives that side from the aspect ratio and keeps it even, which
    // yuv420p output needs. With both sides given, the picture is fitted inside the box instead of
    // stretched. With a height of 480 alone, a 1920x1080 clip becomes 854x480 and a 1080x1920 clip
    // 480x854. Without a resize mode the sizes are ignored.
    const std::pair<VideoOptions, std::optional<QString>> cases[] = {
        {sized(ResizeMode::percent, {}, {}, 50), "scale=iw*0.5000:-2:flags=lanczos"},
        {sized(ResizeMode::percent, {}, {}, 33.33333), "scale=iw*0.3333:-2:flags=lanczos"},
        {sized(ResizeMode::dimensions, 1280, 720),
         "scale=1280:720:force_original_aspect_ratio=decrease:force_divisible_by=2:flags=lanczos"},
        // A height alone sets the shorter side, so portrait clips keep their class.
        {sized(ResizeMode::dimensions, {}, 480),
         "scale='if(gte(iw,ih),-2,480)':'if(gte(iw,ih),480,-2)':flags=lanczos"},
        {sized(ResizeMode::dimensions, 640, {}), "scale=640:-2:flags=lanczos"},
        {sized(ResizeMode::dimensions, {}, {}), std::nullopt},
        {sized(ResizeMode::none, 640, 480), std::nullopt},
    };
    for (const auto& [options, filter] : cases) {
        // The filter text labels a failure; a case that expects no filter has no text, so it is
        // labelled none.
        SCOPED_TRACE(filter.value_or(QStringLiteral("none")).toStdString());
        EXPECT_EQ(VideoArguments::scaleFilter(options), filter);
    }
}

// A normal export prefers libopenh264 and falls back to libx264. Fast export prefers h264_mf, and
// otherwise takes libx264 with its veryfast preset even where libopenh264 is present.
TEST(VideoArguments, H264EncoderChoice) {
    const QSet<QString> debian = {"libx264", "aac"};
    const QSet<QString> withOpenH264 = {"libopenh264", "libx264"};
    const QSet<QString> windows = {"libopenh264", "h264_mf"};
    EXPECT_EQ(VideoArguments::h264Encoder(debian, false), x264);
    EXPECT_EQ(VideoArguments::h264Encoder(withOpenH264, false), openh264);
    EXPECT_EQ(VideoArguments::h264Encoder(windows, false), openh264);
    EXPECT_EQ(VideoArguments::h264Encoder(windows, true), mediaFoundation);
    EXPECT_EQ(VideoArguments::h264Encoder(withOpenH264, true), x264Fast);
    EXPECT_EQ(VideoArguments::h264Encoder(debian, true), x264Fast);
}

TEST(VideoArguments, StreamArgumentsForEachContainer) {
    // The fast cases below pass a height of 240 yet expect 5000k, because fast export uses its own
    // ladder height of 720 when the options set none.
    VideoOptions fast;
    fast.fastExport = true;
    VideoOptions resizedAt15 = preset(P::medium);
    resizedAt15.resizeMode = ResizeMode::dimensions;
    resizedAt15.height = 360;
    resizedAt15.fps = 15;
    VideoOptions fps12Webm;
    fps12Webm.fps = 12;
    // A size target is set, but its case passes no computed bitrate. The encode then falls back to
    // constant quality with -crf 34, where the same low preset without a target uses 40.
    VideoOptions targetLow = preset(P::low);
    targetLow.targetSizeBytes = 1;

    // The height picks the rung of the quality ladder. The target, when present, replaces the
    // ladder's bitrate.
    struct Case {
        const char* what;
        const char* output;
        H264Encoder encoder;
        VideoOptions options;
        int height;
        std::optional<VideoBitrateChoice> target;
        QStringList arguments;
    };
    // For H.264 the rate, its maximum and the buffer are the same number, so the buffer holds one
    // second at full rate. Only mp4 gets +faststart, which moves the index to the front of the
    // file. WebM normally combines -crf with a -b:v ceiling; given a target it drops -crf and uses
    // the two-pass speed settings. Filters share a single -vf, with the frame rate ahead of the
    // scale so that dropped frames are not scaled first.
    const Case cases[] = {
        {"mp4 from the quality ladder",
         "mp4",
         openh264,
         VideoOptions{},
         720,
         std::nullopt,
         {"-c:v", "libopenh264", "-b:v", "2800k", "-maxrate", "2800k", "-bufsize", "2800k",
          "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "256k", "-movflags", "+faststart"}},
        {"libx264 gets the same rate control",
         "mp4",
         x264,
         preset(P::low),
         1080,
         std::nullopt,
         {"-c:v", "libx264", "-b:v", "1800k", "-maxrate", "1800k", "-bufsize", "1800k", "-pix_fmt",
          "yuv420p", "-c:a", "aac", "-b:a", "96k", "-movflags", "+faststart"}},
        {"hardware fast export at the default 720",
         "mp4",
         mediaFoundation,
         fast,
         240,
         std::nullopt,
         {"-c:v", "h264_mf", "-b:v", "5000k", "-maxrate", "5000k", "-bufsize", "5000k", "-pix_fmt",
          "yuv420p", "-c:a", "aac", "-b:a", "256k", "-movflags", "+faststart"}},
        {"software fast export",
         "mp4",
         x264Fast,
         fast,
         240,
         std::nullopt,
         {"-c:v", "libx264", "-preset", "veryfast", "-b:v", "5000k", "-maxrate", "5000k",
          "-bufsize", "5000k", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "256k", "-movflags",
          "+faststart"}},
        {"mov with a size target and the original preset",
         "mov",
         openh264,
         preset(P::original),
         720,
         VideoBitrateChoice{3239, false},
         {"-c:v", "libopenh264", "-b:v", "3239k", "-maxrate", "3239k", "-bufsize", "3239k",
          "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "192k"}},
        {"frame rate then scale come last",
         "mov",
         openh264,
         resizedAt15,
         360,
         std::nullopt,
         {"-c:v", "libopenh264", "-b:v", "650k", "-maxrate", "650k", "-bufsize", "650k", "-pix_fmt",
          "yuv420p", "-c:a", "aac", "-b:a", "160k", "-vf",
          "fps=15,scale='if(gte(iw,ih),-2,360)':'if(gte(iw,ih),360,-2)':flags=lanczos"}},
        {"frame rate alone", "webm", openh264, fps12Webm, 720, std::nullopt,
         QStringList{"-c:v", "libvpx-vp9", "-crf", "29", "-b:v", "2800k"} + vp9Speed(0) +
             QStringList{"-c:a", "libopus", "-b:a", "256k", "-vf", "fps=12"}},
        {"webm low quality", "webm", openh264, preset(P::low), 720, std::nullopt,
         QStringList{"-c:v", "libvpx-vp9", "-crf", "40", "-b:v", "900k"} + vp9Speed(0) +
             QStringList{"-c:a", "libopus", "-b:a", "96k"}},
        {"webm original", "webm", openh264, preset(P::original), 720, std::nullopt,
         QStringList{"-c:v", "libvpx-vp9", "-crf", "24", "-b:v", "4500k"} + vp9Speed(0) +
             QStringList{"-c:a", "libopus", "-b:a", "192k"}},
        {"webm with a bitrate target", "webm", openh264, preset(P::low), 720,
         VideoBitrateChoice{900, false},
         QStringList{"-c:v", "libvpx-vp9", "-b:v", "900k", "-undershoot-pct", "0", "-overshoot-pct",
                     "0"} +
             vp9Speed(0, Passes::two) + QStringList{"-c:a", "libopus", "-b:a", "96k"}},
        {"webm with a target that gave no bitrate", "webm", openh264, targetLow, 720, std::nullopt,
         QStringList{"-c:v", "libvpx-vp9", "-crf", "34", "-b:v", "900k"} + vp9Speed(0) +
             QStringList{"-c:a", "libopus", "-b:a", "96k"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No frame limits are passed here, so no source bitrate caps the rate and the VP9 tile
        // columns stay at 0.
        EXPECT_EQ(VideoArguments::streamArguments(QString::fromLatin1(c.output), c.encoder,
                                                  c.options, c.height, c.target),
                  c.arguments);
    }
}

TEST(VideoArguments, NoMoreBitsThanTheSourceHadUnlessTheBestIsAskedFor) {
    // A 1.9 Mbps 1080p source: the ladder's 5000k would make the file two and a half times
    // as large without adding anything the source did not have.
    const VideoArguments::FrameLimits lowBitrateSource{1920, 1900};
    // Its ladder rate is 5000k at the default height of 720, so the 1900k of the source takes over
    // in the fast export case.
    VideoOptions fast;
    fast.fastExport = true;
    struct Case {
        const char* what;
        const char* output;
        H264Encoder encoder;
        VideoOptions options;
        std::optional<VideoBitrateChoice> target;
        QStringList videoArguments;
    };
    // The result is the smaller of the ladder's rate and the source's: high drops from 5000k to
    // 1900k, while low keeps its 1800k. The original preset and an explicit size target are exempt
    // and keep 8000k and 3000k. For WebM the cap changes only the ceiling, and -crf stays as the
    // preset sets it. Two tile columns follow from the frame width of 1920.
    const Case cases[] = {
        {"mp4 high", "mp4", x264, preset(P::high), std::nullopt,
         QStringList{"-c:v", "libx264", "-b:v", "1900k", "-maxrate", "1900k", "-bufsize", "1900k",
                     "-pix_fmt", "yuv420p"}},
        {"below the source already", "mov", x264, preset(P::low), std::nullopt,
         QStringList{"-c:v", "libx264", "-b:v", "1800k", "-maxrate", "1800k", "-bufsize", "1800k",
                     "-pix_fmt", "yuv420p"}},
        {"fast export", "mp4", x264Fast, fast, std::nullopt,
         QStringList{"-c:v", "libx264", "-preset", "veryfast", "-b:v", "1900k", "-maxrate", "1900k",
                     "-bufsize", "1900k", "-pix_fmt", "yuv420p"}},
        {"Max keeps the ladder", "mp4", x264, preset(P::original), std::nullopt,
         QStringList{"-c:v", "libx264", "-b:v", "8000k", "-maxrate", "8000k", "-bufsize", "8000k",
                     "-pix_fmt", "yuv420p"}},
        {"a size target is the user's own choice", "mp4", x264, preset(P::high),
         VideoBitrateChoice{3000, false},
         QStringList{"-c:v", "libx264", "-b:v", "3000k", "-maxrate", "3000k", "-bufsize", "3000k",
                     "-pix_fmt", "yuv420p"}},
        {"webm quality with the source's bitrate as its ceiling", "webm", x264, preset(P::high),
         std::nullopt,
         QStringList{"-c:v", "libvpx-vp9", "-crf", "29", "-b:v", "1900k"} + vp9Speed(2)},
        {"webm Max", "webm", x264, preset(P::original), std::nullopt,
         QStringList{"-c:v", "libvpx-vp9", "-crf", "24", "-b:v", "8000k"} + vp9Speed(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Returns only the video part, so audio and container arguments are missing from the
        // expected lists. The height is 1080 for all cases.
        EXPECT_EQ(VideoArguments::videoCodecArguments(QString::fromLatin1(c.output), c.encoder,
                                                      c.options, 1080, c.target, lowBitrateSource),
                  c.videoArguments);
    }
}

TEST(VideoArguments, Vp9TilesFollowTheFrameWidth) {
    // The value is a base-two logarithm: 1280 gives 2, meaning four tiles of 320 pixels. VP9 tiles
    // are at least 256 pixels wide, so 511 cannot be split and 512 is the first width that gives
    // two. Width 0 also gives a single tile.
    const std::pair<int, int> cases[] = {{0, 0},   {320, 0},  {511, 0},  {512, 1},
                                         {640, 1}, {1280, 2}, {1920, 2}, {3840, 3}};
    for (const auto& [width, columns] : cases) {
        EXPECT_EQ(VideoArguments::vp9TileColumns(width), columns) << width;
    }
}

TEST(VideoArguments, TwoPassEncodesShareTheirStatistics) {
    // Both passes must name the same log file, since the second reads the statistics the first one
    // wrote. Only the pass number differs.
    EXPECT_EQ(VideoArguments::passArguments(1, "/tmp/t/video_pass_x.stats"),
              (QStringList{"-pass", "1", "-passlogfile", "/tmp/t/video_pass_x.stats"}));
    EXPECT_EQ(VideoArguments::passArguments(2, "/tmp/t/video_pass_x.stats"),
              (QStringList{"-pass", "2", "-passlogfile", "/tmp/t/video_pass_x.stats"}));
    // The first pass is run for its statistics alone, so audio is left out and the null muxer
    // discards the picture.
    EXPECT_EQ(VideoArguments::firstPassOutput(), (QStringList{"-an", "-f", "null", "-"}));
}

TEST(VideoArguments, OnlyStreamedContainersHaveStreamArguments) {
    // GIF has no stream arguments, so asking for them has to throw. Without an exception, FAIL
    // ends the test; an exception of another type passes the catch and GoogleTest reports it as a
    // failure.
    try {
        VideoArguments::streamArguments(QStringLiteral("gif"), openh264, VideoOptions{}, 720,
                                        std::nullopt);
        FAIL() << "no exception";
    } catch (const ConversionException& e) {
        EXPECT_EQ(e.message(), "Video cannot be converted to this format.");
    }
}

TEST(VideoArguments, GifFilterGraphs) {
    VideoOptions gif;  // what the converter makes of "no resize"
    gif.resizeMode = ResizeMode::dimensions;
    gif.height = 480;
    // With no frame rate set, GIF uses 12 frames per second. A height alone fixes the height
    // itself here, unlike the video scale filter, which applies it to the shorter side.
    EXPECT_EQ(VideoArguments::gifBaseFilters(gif), "fps=12,scale=-2:480:flags=lanczos");
    // The frames are split in two: one branch builds the palette, the other is shrunk to 8x8 and
    // leaves as a second output labelled v. The palette comes from frames with the same rate and
    // scale as the encode, because both graphs start with the same base filters.
    EXPECT_EQ(VideoArguments::gifPaletteFilter(gif),
              "fps=12,scale=-2:480:flags=lanczos,split=2[pvsrc][progress];"
              "[pvsrc]palettegen=max_colors=256:stats_mode=diff[p];[progress]scale=8:8[v]");
    // Here [1:v] is the video of the second input, so the command that uses this graph must supply
    // the palette image in that place.
    EXPECT_EQ(VideoArguments::gifEncodeFilter(gif),
              "fps=12,scale=-2:480:flags=lanczos[x];[x][1:v]paletteuse=dither=sierra2_4a");

    // Dimensions mode with neither side set adds no scale step, so the chain goes straight from
    // the frame rate to the palette.
    VideoOptions unscaled = preset(P::medium);
    unscaled.resizeMode = ResizeMode::dimensions;
    unscaled.fps = 8;
    EXPECT_EQ(VideoArguments::gifEncodeFilter(unscaled),
              "fps=8[x];[x][1:v]paletteuse=dither=bayer:bayer_scale=4");

    EXPECT_EQ(VideoArguments::gifDither(P::low), "dither=none");
    // The original preset dithers the same way as the default options above.
    EXPECT_EQ(VideoArguments::gifDither(P::original), "dither=sierra2_4a");
}

TEST(VideoConverterWarnings, SizeTargetWarningsTellWhatHappenedToTheTarget) {
    // Sizes are shown in units of 1048576 bytes, so 26214400 reads as 25.0 MB and 10000000 as 9.5
    // MB. The too-long text further down uses the same unit: 456000 × 600 ÷ 8 × 1.1 = 37620000
    // bytes, shown as 35.9 MB. The 159.49 seconds that fit are cut to 2:39, since rounding up
    // would exceed the target.
    VideoOptions target25 = preset(P::high);
    target25.targetSizeBytes = 26'214'400;
    VideoOptions target10 = preset(P::high);
    target10.targetSizeBytes = 10'000'000;

    // Without a size target there is nothing to report, even though the length is known.
    EXPECT_EQ(VideoConverter::sizeTargetWarnings(VideoOptions{}, Duration(60s), std::nullopt),
              QStringList{});
    // Without a clip length no bitrate can be worked out from a size, so the user is told that the
    // target was not applied.
    EXPECT_EQ(VideoConverter::sizeTargetWarnings(target25, std::nullopt, std::nullopt),
              QStringList{"The clip length could not be read, so the 25.0 MB target was not "
                          "applied."});
    // The real size, and by how much it missed when it did.
    const VideoBitrateChoice hit{3239, false};
    // A small miss is not called one: 25500000 bytes is 24.3 MB, nearly 3% under the target, and
    // gets the plain message.
    EXPECT_EQ(VideoConverter::sizeTargetWarnings(target25, Duration(60s), hit, 25'500'000),
              QStringList{"Encoded to 24.3 MB for a 25.0 MB target."});
    EXPECT_EQ(VideoConverter::sizeTargetWarnings(target25, Duration(60s), hit, 26'214'400),
              QStringList{"Encoded to 25.0 MB for a 25.0 MB target."});
    // 29360128 bytes is exactly 28 MB, and 28 ÷ 25 = 1.12 gives the 12% in the text. The bitrate
    // choice is the same as in the cases around it, so the real size alone changes the message.
    EXPECT_EQ(VideoConverter::sizeTargetWarnings(target25, Duration(60s), hit, 29'360'128),
              QStringList{"Encoded to 28.0 MB, 12% over the 25.0 MB target: this picture needs "
                          "more than the target allows. Choose a larger target, a smaller frame "
                          "size or a shorter section."});
    // 20971520 bytes is exactly 20 MB, which is 5 of 25 short, or 20%. A result this far under
    // gets an explanation but no advice, as the target was kept.
    EXPECT_EQ(VideoConverter::sizeTargetWarnings(target25, Duration(60s), hit, 20'971'520),
              QStringList{"Encoded to 20.0 MB, 20% under the 25.0 MB target: the picture needed "
                          "fewer bits than the target allows."});
    // Ten minutes need (256 + 200) × 1000 × 600 ÷ 8 × 1.1 bytes = 35.9 MB; 10 MB holds
    // 10000000 ÷ 1.1 × 8 ÷ 456000 = 159.49 s of it.
    EXPECT_EQ(
        VideoConverter::sizeTargetWarnings(target10, Duration(600s), VideoBitrateChoice{200, true}),
        QStringList{QStringLiteral(
            "This clip is too long for a 9.5 MB target \u2014 the smallest it can be is "
            "about 35.9 MB, so it was encoded at the lowest usable bitrate instead. Trim it "
            "to 2:39 or less to reach 9.5 MB.")});
}

}  // namespace
