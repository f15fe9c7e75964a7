/*
 * Runs conversions through VideoConverter and a real FfmpegService on small generated clips, then
 * probes the written file for codecs, size, frame rate and length. Source clips live in a folder
 * shared by a suite, while each test has its own output and temp folders, so a test can also check
 * that nothing was left behind. Most tests build a request, pass it to convertAndProbe and compare
 * the result and its warnings. Failure tests call convert directly and compare the exception's
 * texts. Cancellation tests add a second thread that waits for a progress report before it stops
 * the engine.
 */
#include "services/video/video_converter.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <thread>

#include "services/media_engine/ffmpeg_service.h"
#include "support/media_clips.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "utils/conversion_exception.h"
#include "utils/helpers.h"

namespace {

using namespace std::chrono_literals;
using P = AudioQualityPreset;

// Tests compare this text word for word, for a GIF made from a file of zeros and for a truncated
// MP4, so a change of wording in the converter has to be repeated here.
const QString damagedHint =
    QStringLiteral("The file may be damaged or use a codec this build cannot read.");
const QString gifNote =
    QStringLiteral("GIF has no audio and only 256 colours, so it suits short clips.");

// The clips every test may use are made once per test program.
class VideoConverterTest : public testing::Test {
protected:
    // GoogleTest calls this for each suite built on the fixture, the two parameterised ones
    // included, and TearDownTestSuite deletes the folder before the next suite makes its own. A
    // test may therefore rely on clip_, but not on a file that a test of another suite wrote.
    static void SetUpTestSuite() {
        sources_ = new TempFolder;
        clip_ = MediaClips::makeVideo(sources_->filePath(QStringLiteral("clip.mp4")));
    }
    static void TearDownTestSuite() {
        delete sources_;
        sources_ = nullptr;
    }

    // Builds a job whose result goes to this test's output folder and whose working files go to
    // its temp folder. Tests that convert several times with the same output id mostly call
    // MediaClips::requestFor with a fresh folder instead, so that one result cannot be taken for
    // another.
    ConversionRequest request(const QString& input, const QString& outputId,
                              const ConversionOptions& options = VideoOptions{}) {
        return MediaClips::requestFor(input, outputId, options, output.path(), temp.path());
    }

    // Converts and reads back what was written.
    MediaClips::MediaInfo convertAndProbe(const ConversionRequest& job,
                                          ConversionResult* result = nullptr) {
        // The result is handed back before the checks, so the caller can still look at its
        // warnings when one of them fails. The checks are EXPECT rather than ASSERT because
        // GoogleTest's fatal assertions need a function that returns void.
        const ConversionResult made = converter.convert(job);
        if (result != nullptr) {
            *result = made;
        }
        EXPECT_EQ(made.outputPaths, QStringList{job.outputPath});
        // The reported size has to be that of the finished file; a size taken before the last
        // bytes were written would differ from what is on disk.
        EXPECT_EQ(made.outputBytes, QFileInfo(job.outputPath).size());
        const auto info = MediaClips::probe(job.outputPath);
        EXPECT_TRUE(info.has_value()) << job.outputPath.toStdString();
        // An unreadable output gives an empty MediaInfo, so the caller's own comparisons fail
        // normally instead of reading an empty optional.
        return info.value_or(MediaClips::MediaInfo{});
    }

    // A plain pointer lets the folder be made and deleted at the suite's boundaries rather than
    // when the program starts and exits. Tests of one suite share its files, so a clip name may be
    // reused only with the same settings, as the two tests that make long.mp4 do.
    static TempFolder* sources_;
    static QString clip_;  // 3 s, 320×240, 25 fps, H.264 with an AAC tone
    TempFolder output;
    TempFolder temp;
    // Must stay above converter: members are constructed in the order they are declared, and
    // converter is constructed from this one.
    FfmpegService ffmpeg;
    VideoConverter converter{ffmpeg};
};

TempFolder* VideoConverterTest::sources_ = nullptr;
QString VideoConverterTest::clip_;

// Changes nothing but the preset, so size, frame rate and length should come out as they are in
// the source.
VideoOptions withPreset(P preset) {
    VideoOptions options;
    options.preset = preset;
    return options;
}

// ---- Every container with every preset -------------------------------------------------

struct StreamedCase {
    const char* output;
    P preset;
    const char* videoCodec;
    const char* audioCodec;
};

class VideoConverterStreamed : public VideoConverterTest,
                               public testing::WithParamInterface<StreamedCase> {};

// With no resize, frame rate or trim chosen, the picture must come through every preset at 320×240
// and 25 fps: a preset may change the bitrate but not the picture's shape or timing.
TEST_P(VideoConverterStreamed, KeepsSizeRateAndLength) {
    const StreamedCase& c = GetParam();
    ConversionRequest job = request(clip_, QString::fromLatin1(c.output), withPreset(c.preset));
    std::vector<std::optional<double>> progress;
    job.onProgress = [&](std::optional<double> p) { progress.push_back(p); };
    ConversionResult result;
    const auto info = convertAndProbe(job, &result);

    EXPECT_EQ(info.videoCodec, c.videoCodec);
    EXPECT_EQ(info.audioCodec, c.audioCodec);
    EXPECT_EQ(info.width, 320);
    EXPECT_EQ(info.height, 240);
    EXPECT_NEAR(info.frameRate, 25.0, 0.01);
    // The tolerance is needed because AAC and Opus store sound in whole frames, so a track can end
    // slightly after the 3 s of picture.
    EXPECT_NEAR(info.duration, 3.0, 0.1);
    EXPECT_EQ(result.warnings, QStringList{});
    // Fatal, because calling back() on an empty vector is undefined.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0);
    // Comparing the whole folder listing, not just looking for the result, also catches a partial
    // file or pass log left beside it.
    EXPECT_EQ(MediaClips::folderEntries(output.path()),
              QStringList{QFileInfo(job.outputPath).fileName()});
}

INSTANTIATE_TEST_SUITE_P(EveryContainerAndPreset, VideoConverterStreamed,
                         testing::Values(StreamedCase{"mp4", P::low, "h264", "aac"},
                                         StreamedCase{"mp4", P::medium, "h264", "aac"},
                                         StreamedCase{"mp4", P::high, "h264", "aac"},
                                         StreamedCase{"mp4", P::original, "h264", "aac"},
                                         StreamedCase{"mov", P::low, "h264", "aac"},
                                         StreamedCase{"mov", P::medium, "h264", "aac"},
                                         StreamedCase{"mov", P::high, "h264", "aac"},
                                         StreamedCase{"mov", P::original, "h264", "aac"},
                                         StreamedCase{"webm", P::low, "vp9", "opus"},
                                         StreamedCase{"webm", P::medium, "vp9", "opus"},
                                         StreamedCase{"webm", P::high, "vp9", "opus"},
                                         StreamedCase{"webm", P::original, "vp9", "opus"}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique within the suite. Output id and
                             // preset together give that, for example mp4_low and webm_original.
                             return std::string(info.param.output) + "_" +
                                    name(info.param.preset).toStdString();
                         });

// ---- The sound track as an audio file ------------------------------------------------------

struct ExtractCase {
    const char* output;
    const char* codec;
};

class VideoConverterAudio : public VideoConverterTest,
                            public testing::WithParamInterface<ExtractCase> {};

// Asking for an audio id with a video input takes the extraction route. An empty video codec shows
// that the picture is really gone, and the warning tells the user so.
TEST_P(VideoConverterAudio, ExtractsTheSoundTrack) {
    ConversionResult result;
    const auto info =
        convertAndProbe(request(clip_, QString::fromLatin1(GetParam().output)), &result);
    EXPECT_EQ(info.audioCodec, GetParam().codec);
    EXPECT_EQ(info.videoCodec, "");
    EXPECT_NEAR(info.duration, 3.0, 0.1);
    EXPECT_EQ(result.warnings,
              QStringList{"The audio track was kept and the video track was dropped."});
}

// The second value is the codec name that the probe reports, not the output id. The two differ for
// wav, m4a and ogg, which hold pcm_s16le, aac and vorbis.
INSTANTIATE_TEST_SUITE_P(EveryAudioOutput, VideoConverterAudio,
                         testing::Values(ExtractCase{"mp3", "mp3"}, ExtractCase{"wav", "pcm_s16le"},
                                         ExtractCase{"m4a", "aac"}, ExtractCase{"aac", "aac"},
                                         ExtractCase{"flac", "flac"}, ExtractCase{"ogg", "vorbis"},
                                         ExtractCase{"opus", "opus"}),
                         [](const auto& info) { return std::string(info.param.output); });

TEST_F(VideoConverterTest, ExtractionUsesTheDefaultAudioOptionsForVideoOptions) {
    // The low preset is set so that it would show if it leaked into the extraction: the MP3 still
    // has to come out at 256 kbps.
    VideoOptions low = withPreset(P::low);
    const auto info = convertAndProbe(request(clip_, QStringLiteral("mp3"), low));
    EXPECT_EQ(info.audioBitRate, 256000);  // the default audio preset, high
}

// The missing track matters only when sound is what was asked for. The same silent clip converts
// to MP4 without an audio stream, but fails as MP3 because the output would hold no stream at all.
TEST_F(VideoConverterTest, AClipWithoutSoundHasNoTrackToExtract) {
    const QString silent = MediaClips::makeVideo(sources_->filePath(QStringLiteral("silent.mp4")),
                                                 {.seconds = 1, .audio = false});
    const auto video = convertAndProbe(request(silent, QStringLiteral("mp4")));
    EXPECT_EQ(video.videoCodec, "h264");
    EXPECT_EQ(video.audioCodec, "");

    // A failed run prints the engine's diagnostics to stdout, and capturing keeps them out of the
    // test log. The exception is copied out of the handler so that the capture is closed before
    // any fatal assertion can leave the test; GoogleTest allows one stdout capture at a time.
    testing::internal::CaptureStdout();
    std::optional<ConversionException> failure;
    try {
        converter.convert(request(silent, QStringLiteral("mp3")));
    } catch (const ConversionException& e) {
        failure = e;
    }
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->message(), "Output file #0 does not contain any stream");
    EXPECT_EQ(failure->hint(),
              "The clip may have no audio track, or use a codec this build cannot read.");
}

// ---- Size, frame rate and trims ------------------------------------------------------------

TEST_F(VideoConverterTest, ResizesAndChangesTheFrameRate) {
    // The defaults of 100 percent and no frame rate leave those settings without effect, so a row
    // spells out just what it changes.
    const auto options = [](ResizeMode mode, std::optional<int> width, std::optional<int> height,
                            double percent = 100, std::optional<int> fps = std::nullopt) {
        VideoOptions o;
        o.resizeMode = mode;
        o.width = width;
        o.height = height;
        o.percent = percent;
        o.fps = fps;
        return o;
    };
    struct Case {
        const char* what;
        const char* output;
        VideoOptions options;
        int width;
        int height;
        double fps;
    };
    // With one side given, the other follows the 4:3 shape: 120 lines make 160 columns. With both
    // given, the picture is fitted inside them, not stretched: 200 ÷ 320 = 0.625 is the smaller
    // scale, and 240 × 0.625 = 150.
    const Case cases[] = {
        {"half size", "mp4", options(ResizeMode::percent, {}, {}, 50), 160, 120, 25},
        {"by height", "mov", options(ResizeMode::dimensions, {}, 120), 160, 120, 25},
        {"by width", "webm", options(ResizeMode::dimensions, 160, {}), 160, 120, 25},
        {"into a box", "mp4", options(ResizeMode::dimensions, 200, 200), 200, 150, 25},
        {"ten frames a second", "mp4", options(ResizeMode::none, {}, {}, 100, 10), 320, 240, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder per row keeps the three MP4 results apart.
        TempFolder folder;
        const ConversionRequest job = MediaClips::requestFor(clip_, QString::fromLatin1(c.output),
                                                             c.options, folder.path(), temp.path());
        const auto info = convertAndProbe(job);
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        EXPECT_NEAR(info.frameRate, c.fps, 0.01);
        EXPECT_NEAR(info.duration, 3.0, 0.1);
    }
}

TEST_F(VideoConverterTest, TrimsToTheChosenSection) {
    struct Case {
        const char* what;
        std::optional<Duration> start;
        std::optional<Duration> end;
        double seconds;
    };
    // A missing start means the beginning and a missing end means the end of the clip, so a start
    // of 1 s leaves 3 − 1 = 2 s.
    const Case cases[] = {
        {"middle", Duration(1s), Duration(2'500ms), 1.5},
        {"from a start to the end", Duration(1s), std::nullopt, 2.0},
        {"from the beginning", std::nullopt, Duration(2s), 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const ConversionRequest job = MediaClips::requestFor(
            clip_, QStringLiteral("mp4"), VideoOptions{}.withTrim(c.start, c.end), folder.path(),
            temp.path());
        const auto info = convertAndProbe(job);
        EXPECT_NEAR(info.duration, c.seconds, 0.1);
    }
}

TEST_F(VideoConverterTest, AnEndBeforeTheStartIsRefused) {
    // One id for each route through the converter (streamed video, GIF and audio extraction),
    // since each has to refuse the trim with the same words.
    for (const char* output : {"mp4", "gif", "mp3"}) {
        SCOPED_TRACE(output);
        try {
            converter.convert(request(clip_, QString::fromLatin1(output),
                                      VideoOptions{}.withTrim(Duration(2s), Duration(1s))));
            ADD_FAILURE() << "no exception";
        } catch (const ConversionException& e) {
            EXPECT_EQ(e.displayMessage(),
                      "The end time must come after the start time.\n"
                      "Check the trim times, or clear them to convert the whole video.");
        }
    }
    // Checked once after the three attempts: the output folder is shared by them, so a file left
    // by any one would show here.
    EXPECT_EQ(MediaClips::folderEntries(output.path()), QStringList{});
}

TEST_F(VideoConverterTest, PortraitPhoneVideoStaysUpright) {
    MediaClips::VideoClip phone{.seconds = 1};
    // The frames are stored as 320×240 and a rotation tells players to turn them. The output has
    // to be 240×320 in its own right, and a converter that ignored the rotation would give the
    // stored size.
    phone.rotation = 90;
    const QString portrait =
        MediaClips::makeVideo(sources_->filePath(QStringLiteral("portrait.mp4")), phone);
    const auto video = convertAndProbe(request(portrait, QStringLiteral("mp4")));
    EXPECT_EQ(video.width, 240);
    EXPECT_EQ(video.height, 320);

    TempFolder gifFolder;
    const auto gif = convertAndProbe(MediaClips::requestFor(
        portrait, QStringLiteral("gif"), VideoOptions{}, gifFolder.path(), temp.path()));
    // The GIF default of 480 lines applies to the real height, even in portrait: 240 × 480 ÷ 320 =
    // 360 columns. This differs from a height chosen in the options, which sizes the shorter side
    // of a portrait clip.
    EXPECT_EQ(gif.width, 360);
    EXPECT_EQ(gif.height, 480);
}

TEST_F(VideoConverterTest, HeightPresetsSizeTheShorterSideOfPortraitClips) {
    // Stored 1920x1080 with a quarter-turn display matrix, as phones record portrait video.
    MediaClips::VideoClip phone{.seconds = 1, .width = 1920, .height = 1080, .audio = false};
    phone.rotation = 90;
    const QString portrait =
        MediaClips::makeVideo(sources_->filePath(QStringLiteral("tall.mp4")), phone);
    struct Case {
        int preset;  // the "720p" / "480p" height
        int width;
        int height;
    };
    // The chosen height becomes the width here. For 480 the long side is 480 × 1920 ÷ 1080 =
    // 853.3, which comes out as 854, because the encoded 4:2:0 picture needs even sides.
    for (const Case& c : {Case{720, 720, 1280}, Case{480, 480, 854}}) {
        SCOPED_TRACE(c.preset);
        VideoOptions options;
        options.resizeMode = ResizeMode::dimensions;
        options.height = c.preset;
        TempFolder folder;
        const auto video = convertAndProbe(MediaClips::requestFor(
            portrait, QStringLiteral("mp4"), options, folder.path(), temp.path()));
        EXPECT_EQ(video.width, c.width);
        EXPECT_EQ(video.height, c.height);
    }
    // A landscape clip keeps the meaning it always had.
    VideoOptions small;
    small.resizeMode = ResizeMode::dimensions;
    small.height = 120;
    const auto landscape = convertAndProbe(request(clip_, QStringLiteral("mp4"), small));
    EXPECT_EQ(landscape.width, 160);
    EXPECT_EQ(landscape.height, 120);
}

// Looks only at the codecs and the length, so it passes whichever H.264 encoder did the work and
// can run on machines with different hardware.
TEST_F(VideoConverterTest, FastExportEncodesH264WithoutTheHardwareEncoder) {
    VideoOptions fast;
    fast.fastExport = true;
    const auto info = convertAndProbe(request(clip_, QStringLiteral("mp4"), fast));
    EXPECT_EQ(info.videoCodec, "h264");
    EXPECT_EQ(info.audioCodec, "aac");
    EXPECT_NEAR(info.duration, 3.0, 0.1);
}

// ---- GIF -----------------------------------------------------------------------------------

TEST_F(VideoConverterTest, GifDefaultsTo480LinesAt12FramesAndCleansUpItsPalette) {
    ConversionRequest job = request(clip_, QStringLiteral("gif"));
    std::vector<std::optional<double>> progress;
    job.onProgress = [&](std::optional<double> p) { progress.push_back(p); };
    ConversionResult result;
    const auto info = convertAndProbe(job, &result);

    EXPECT_EQ(info.videoCodec, "gif");
    EXPECT_EQ(info.audioCodec, "");
    // Scaling to the default 480 lines also enlarges: the 320×240 source is doubled to 640×480.
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 480);
    // GIF stores frame delays in whole hundredths of a second, and 100 ÷ 12 = 8.33 is not whole,
    // so the measured rate can only be close to 12.
    EXPECT_NEAR(info.frameRate, 12.0, 0.1);
    EXPECT_NEAR(info.duration, 3.0, 0.1);
    EXPECT_EQ(result.warnings, QStringList{gifNote});
    // The palette is an intermediate file in the temp folder, and an empty listing shows that it
    // was removed once the GIF was built.
    EXPECT_EQ(MediaClips::folderEntries(temp.path()), QStringList{});
    // The palette is the first 35 % of the work.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0);
    // A report may carry no fraction, so each one is tested before it is read. One above 0 and at
    // most 0.35 shows that the palette run reports its own progress instead of leaving the bar at
    // zero.
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(),
                            [](auto p) { return p && *p > 0.0 && *p <= 0.35; }));
}

TEST_F(VideoConverterTest, GifOfATrimWithASizeTargetSaysTheTargetDoesNotApply) {
    // The section runs from 0.5 s to 2 s, hence the 1.5 s expected below, and half of 320×240 is
    // 160×120. The size target is the one option that a GIF cannot honour, and it yields a
    // warning, not a failure.
    VideoOptions options = VideoOptions{}.withTrim(Duration(500ms), Duration(2s));
    options.targetSizeBytes = 1'000'000;
    options.resizeMode = ResizeMode::percent;
    options.percent = 50;
    options.fps = 10;
    ConversionResult result;
    const auto info = convertAndProbe(request(clip_, QStringLiteral("gif"), options), &result);
    EXPECT_EQ(info.width, 160);
    EXPECT_EQ(info.height, 120);
    EXPECT_NEAR(info.frameRate, 10.0, 0.1);
    EXPECT_NEAR(info.duration, 1.5, 0.1);
    // The lists are compared in order, so the general GIF note has to come before the one on the
    // target. The outer parentheses stop the macro from reading the comma inside the braces as
    // another argument.
    EXPECT_EQ(result.warnings,
              (QStringList{gifNote,
                           "GIF is built from a colour palette, so a size target does not apply "
                           "to it. Its size comes from the frame size and frame rate."}));
}

TEST_F(VideoConverterTest, GifIsLimitedToThreeMinutesUnlessTrimmed) {
    // 190 s is just over the limit of 180 s. Tiny frames at 2 fps keep so long a clip quick to
    // make.
    const QString longClip = MediaClips::makeVideo(
        sources_->filePath(QStringLiteral("long.mp4")),
        {.seconds = 190, .width = 64, .height = 48, .fps = 2, .audio = false});
    try {
        converter.convert(request(longClip, QStringLiteral("gif")));
        FAIL() << "no exception";
    } catch (const ConversionException& e) {
        EXPECT_EQ(e.displayMessage(),
                  "GIF is limited to 3:00 of video.\nTrim the clip first. A GIF this long would "
                  "be very slow to build and produce an enormous file.");
    }
    // The limit counts the chosen section, not the whole source, so 20 s taken from the same clip
    // is accepted. A height of 48 keeps the source's size instead of enlarging it to the default
    // 480 lines.
    VideoOptions twentySeconds = VideoOptions{}.withTrim(Duration(10s), Duration(30s));
    twentySeconds.resizeMode = ResizeMode::dimensions;
    twentySeconds.height = 48;
    const auto info = convertAndProbe(request(longClip, QStringLiteral("gif"), twentySeconds));
    EXPECT_NEAR(info.duration, 20.0, 0.1);
}

TEST_F(VideoConverterTest, AFailedPaletteRunLeavesNothingBehind) {
    // Zeros carry no container header, so the engine finds no format it can read whatever the file
    // name says.
    const QString damaged = sources_->write(QStringLiteral("damaged.mov"), QByteArray(4096, '\0'));
    testing::internal::CaptureStdout();
    std::optional<ConversionException> failure;
    try {
        converter.convert(request(damaged, QStringLiteral("gif")));
    } catch (const ConversionException& e) {
        failure = e;
    }
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->message(),
              QStringLiteral("%1: Invalid data found when processing input").arg(damaged));
    EXPECT_EQ(failure->hint(), damagedHint);
    // Both folders are checked because the two kinds of leftover land in different places: a
    // palette in temp, an unfinished GIF in output.
    EXPECT_EQ(MediaClips::folderEntries(temp.path()), QStringList{});
    EXPECT_EQ(MediaClips::folderEntries(output.path()), QStringList{});
}

// ---- Size targets --------------------------------------------------------------------------

// What the note says of a file that met its target.
QString metTarget(qint64 written, const QString& target) {
    return QStringLiteral("Encoded to %1 for a %2 target.")
        .arg(Helpers::formatBytes(written), target);
}

TEST_F(VideoConverterTest, A25MiBTargetOnAMinuteLandsJustUnderIt) {
    // Random pixels cannot be compressed much, so the encoder really spends the bitrate.
    const QString minute = MediaClips::makeVideo(
        sources_->filePath(QStringLiteral("minute.mp4")),
        {.seconds = 60, .width = 160, .height = 120, .fps = 15, .noise = true});
    VideoOptions options;
    // 25 × 1024 × 1024 bytes, which the warning shows as 25.0 MB. Spread over 60 s this is about
    // 3.5 Mbit/s.
    options.targetSizeBytes = 26'214'400;
    ConversionResult result;
    const auto info = convertAndProbe(request(minute, QStringLiteral("mp4"), options), &result);

    EXPECT_LE(result.outputBytes, 26'214'400);
    // The upper limit is strict, while the lower one is loose at 70 %, or 18'350'080 bytes, as
    // this small picture cannot use up the whole target.
    EXPECT_GE(result.outputBytes, 26'214'400 * 7 / 10);
    EXPECT_NEAR(info.duration, 60.0, 0.1);
    // 160x120 pixels at 15 frames a second hold less than 25 MB a minute even nearly
    // losslessly, so the encoder cannot spend the whole target, and the note says how far
    // under it stayed.
    ASSERT_EQ(result.warnings.size(), 1);
    // Worked in floating point so that the share is not cut to zero by integer division. A file of
    // 23'592'960 bytes would be 2'621'440 under, which is 10 %.
    const double under = (26'214'400.0 - result.outputBytes) / 26'214'400.0 * 100;
    EXPECT_EQ(result.warnings[0],
              QStringLiteral("Encoded to %1, %2% under the 25.0 MB target: the picture needed "
                             "fewer bits than the target allows.")
                  .arg(Helpers::formatBytes(result.outputBytes))
                  .arg(std::llround(under)));
}

TEST_F(VideoConverterTest, SizeTargetsLandWithinFivePercentUnderInTwoPasses) {
    // The bitrates of 3 MB and 10 MB targets on a 20 s clip, over 10 s of 480x270 to keep the
    // test short on a shared machine (bench/media/size_target runs 20 s of 1080p). VP9's rate
    // control needs a few seconds to settle, so the clip is not made any shorter. Grain makes the
    // encoder spend every bit it is given, and the quiet sine tone uses far fewer than its bitrate,
    // which the encode has to make up for.
    const QString noisy = MediaClips::makeVideo(
        sources_->filePath(QStringLiteral("grainy.mp4")),
        {.seconds = 10, .width = 480, .height = 270, .fps = 25, .grain = true});
    struct Case {
        const char* output;
        qint64 target;
        double firstShare;
    };
    // Halving both target and length keeps the bitrate: 1'572'864 bytes over 10 s is about 1258
    // kbps, the same as 3 MB over 20 s. Each codec has its own first-pass share, which the
    // progress checks below use as the border between the passes.
    const Case cases[] = {
        {"mp4", 3 * 1'048'576 / 2, VideoConverter::h264FirstPassShare},
        {"mp4", 10 * 1'048'576 / 2, VideoConverter::h264FirstPassShare},
        {"webm", 3 * 1'048'576 / 2, VideoConverter::vp9FirstPassShare},
        {"webm", 10 * 1'048'576 / 2, VideoConverter::vp9FirstPassShare},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.output).arg(c.target).toStdString());
        VideoOptions options;
        options.targetSizeBytes = c.target;
        TempFolder folder;
        ConversionRequest job = MediaClips::requestFor(noisy, QString::fromLatin1(c.output),
                                                       options, folder.path(), temp.path());
        std::vector<double> progress;
        job.onProgress = [&](std::optional<double> p) {
            // Reports without a fraction are dropped, since the order check below needs plain
            // numbers.
            if (p) {
                progress.push_back(*p);
            }
        };
        ConversionResult result;
        const auto info = convertAndProbe(job, &result);

        EXPECT_LE(result.outputBytes, c.target);
        // For the smaller target the result must lie between 1'494'220 and 1'572'864 bytes. Going
        // over is a failure even by one byte.
        EXPECT_GE(result.outputBytes, c.target * 95 / 100);
        EXPECT_NEAR(info.duration, 10.0, 0.1);
        EXPECT_EQ(result.warnings,
                  QStringList{metTarget(result.outputBytes, Helpers::formatBytes(c.target))});
        // Both passes report into one bar that never goes back; the pass logs are gone.
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        // One report at or below the share and, in the next check, one strictly between it and 1
        // prove that each pass moves the bar. A sorted list alone would also hold if one pass
        // stayed silent.
        EXPECT_TRUE(std::any_of(progress.begin(), progress.end(),
                                [&](double p) { return p > 0 && p <= c.firstShare; }));
        EXPECT_TRUE(std::any_of(progress.begin(), progress.end(),
                                [&](double p) { return p > c.firstShare && p < 1; }));
        EXPECT_EQ(progress.back(), 1.0);
        EXPECT_EQ(MediaClips::folderEntries(temp.path()), QStringList{});
    }
}

TEST_F(VideoConverterTest, ATargetTooSmallForTheClipUsesTheLowestBitrateAndSaysSo) {
    const QString longClip = MediaClips::makeVideo(
        sources_->filePath(QStringLiteral("long.mp4")),
        {.seconds = 190, .width = 64, .height = 48, .fps = 2, .audio = false});
    VideoOptions options;
    // Far below what 190 s needs, so the lowest bitrate takes over. The clip is still encoded in
    // full, not cut to fit, as the length check shows, and the warning is the only sign that the
    // target was missed. Its 16.7 s is rounded down to 0:16 so that the suggested trim really
    // fits.
    options.targetSizeBytes = 1'048'576;
    ConversionResult result;
    const auto info = convertAndProbe(request(longClip, QStringLiteral("mov"), options), &result);
    EXPECT_NEAR(info.duration, 190.0, 0.1);
    // At least 456 kbps for 190 s: 456 × 1000 × 190 ÷ 8 × 1.1 bytes = 11.4 MB; 1 MB holds
    // 1048576 ÷ 1.1 × 8 ÷ 456000 = 16.7 s of it.
    EXPECT_EQ(result.warnings,
              QStringList{QStringLiteral(
                  "This clip is too long for a 1.0 MB target \u2014 the smallest it can be is "
                  "about 11.4 MB, so it was encoded at the lowest usable bitrate instead. Trim it "
                  "to 0:16 or less to reach 1.0 MB.")});
}

// ---- Cancellation, damage, safety ----------------------------------------------------------

TEST_F(VideoConverterTest, CancellingMidEncodeStopsTheEngineAndLeavesNoOutput) {
    const QString busy = MediaClips::makeVideo(
        sources_->filePath(QStringLiteral("busy.mp4")),
        {.seconds = 30, .width = 160, .height = 120, .fps = 15, .noise = true});
    ConversionRequest job = request(busy, QStringLiteral("mp4"));
    std::atomic<bool> encoding{false};
    job.onProgress = [&](std::optional<double> p) {
        // A fraction strictly between 0 and 1 means that the encode has begun and has not
        // finished, so the engine's child process should be running when the canceller counts it.
        if (p && *p > 0 && *p < 1) {
            encoding = true;
            encoding.notify_all();
        }
    };
    // Written by the canceller and read only after join(), which makes the plain int free of a
    // data race. It stays at −1 if that thread never gets as far as counting.
    int childrenWhileEncoding = -1;
    std::thread canceller([&] {
        // Sleeps until the flag is no longer false. It returns at once if the flag was set before
        // the thread got here, so an early report is not missed.
        encoding.wait(false);
        childrenWhileEncoding = MediaClips::liveEngineChildren();
        // The token is cancelled before the child is stopped, so by the time the engine ends the
        // job is already marked as cancelled and its end can be told from a failure.
        job.cancelToken.cancel();
        ffmpeg.cancelAll();  // what the converter service's cancelNativeWork does
    });
    // The encode would run for many seconds: its end is the sign that the cancellation
    // reached the engine, whose child must be gone by then.
    EXPECT_THROW(converter.convert(job), ConversionCancelledException);
    EXPECT_EQ(MediaClips::liveEngineChildren(), 0);
    encoding = true;  // lets the canceller go should the encode have ended some other way
    encoding.notify_all();
    canceller.join();
    EXPECT_EQ(childrenWhileEncoding, 1);
    EXPECT_EQ(MediaClips::folderEntries(output.path()), QStringList{});
}

TEST_F(VideoConverterTest, CancellingEitherPassOfASizeTargetLeavesNothingBehind) {
    // Large enough that each pass reports progress a few times before it ends.
    const QString busy = MediaClips::makeVideo(
        sources_->filePath(QStringLiteral("busier.mp4")),
        {.seconds = 20, .width = 480, .height = 270, .fps = 15, .noise = true});
    VideoOptions options;
    options.targetSizeBytes = 2'000'000;
    const double share = VideoConverter::h264FirstPassShare;
    // The first progress inside the first pass, and inside the second.
    for (const auto& [lowest, highest] : {std::pair{0.0, share}, std::pair{share, 1.0}}) {
        SCOPED_TRACE(lowest);
        ConversionRequest job = request(busy, QStringLiteral("mp4"), options);
        std::atomic<bool> inPass{false};
        // The two bounds are copied into the callback, while the flag is shared by reference with
        // the canceller thread.
        job.onProgress = [&, lowest = lowest, highest = highest](std::optional<double> p) {
            if (p && *p > lowest && *p < highest) {
                inPass = true;
                inPass.notify_all();
            }
        };
        std::thread canceller([&] {
            inPass.wait(false);
            job.cancelToken.cancel();
            ffmpeg.cancelAll();
        });
        EXPECT_THROW(converter.convert(job), ConversionCancelledException);
        // If the encode ended without a report in the wanted range, the canceller would still be
        // asleep and join() would never return. Setting the flag again does no harm when it is
        // already set.
        inPass = true;
        inPass.notify_all();
        canceller.join();
        EXPECT_EQ(MediaClips::liveEngineChildren(), 0);
        // By the second pass the first has written its logs to the temp folder, so this also
        // checks that a cancelled job clears them away.
        EXPECT_EQ(MediaClips::folderEntries(temp.path()), QStringList{});
        EXPECT_EQ(MediaClips::folderEntries(output.path()), QStringList{});
    }
}

TEST_F(VideoConverterTest, ALowBitrateSourceIsNotInflatedUnlessMaxIsChosen) {
    // A phone-style clip saved at 300 kbps: the ladder's 1100 kbps for its 360 lines would
    // make the file more than three times as large and no better.
    const QString lean = sources_->filePath(QStringLiteral("lean.mp4"));
    QString error;
    ASSERT_TRUE(
        MediaClips::runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=4",
                               "-c:v", "libx264", "-preset", "veryfast", "-b:v", "300k", "-maxrate",
                               "300k", "-bufsize", "600k", "-pix_fmt", "yuv420p", lean},
                              &error))
        << error.toStdString();
    const auto source = MediaClips::probe(lean);
    ASSERT_TRUE(source.has_value());
    // Guards the test's own premise: if the encoder had overshot its 300 kbps by far, the
    // comparisons below would prove little.
    ASSERT_LT(source->videoBitRate, 400'000);

    struct Case {
        const char* output;
        P preset;
        bool capped;
    };
    // The rows marked as capped use presets that must not exceed the source. The original preset
    // is the exception, since it asks for the best quality whatever the size.
    for (const Case& c : {Case{"mp4", P::high, true}, Case{"mov", P::medium, true},
                          Case{"webm", P::high, true}, Case{"mp4", P::original, false}}) {
        SCOPED_TRACE(std::string(c.output) + " " + name(c.preset).toStdString());
        TempFolder folder;
        const auto info = convertAndProbe(MediaClips::requestFor(
            lean, QString::fromLatin1(c.output), withPreset(c.preset), folder.path(), temp.path()));
        // WebM keeps no bitrate per stream; without sound the file's is the video's.
        const qint64 videoBits = info.videoBitRate > 0 ? info.videoBitRate : info.bitRate;
        if (c.capped) {
            // A tenth of slack allows for the encoder missing its bitrate slightly: a 300 kbps
            // source may give at most 330 kbps. The uncapped row has to pass twice the source,
            // which the 1800 kbps used for 360 lines at the original preset leaves ample room for.
            EXPECT_LE(videoBits, source->videoBitRate * 11 / 10);
        } else {
            EXPECT_GT(videoBits, source->videoBitRate * 2);
        }
    }
}

TEST_F(VideoConverterTest, ADamagedInputFailsWithTheEnginesReason) {
    // The first half of a file whose index is written at the end.
    QFile whole(clip_);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QString damaged =
        sources_->write(QStringLiteral("truncated.mp4"), whole.read(whole.size() / 2));
    testing::internal::CaptureStdout();
    std::optional<ConversionException> failure;
    try {
        converter.convert(request(damaged, QStringLiteral("webm")));
    } catch (const ConversionException& e) {
        failure = e;
    }
    // This time the captured text is kept. The exception carries a short reason for the user,
    // while the more exact one, the missing index, goes only to the diagnostics, and both are
    // checked.
    const std::string diagnostic = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->message(),
              QStringLiteral("%1: Invalid data found when processing input").arg(damaged));
    EXPECT_EQ(failure->hint(), damagedHint);
    EXPECT_NE(diagnostic.find("moov atom not found"), std::string::npos) << diagnostic;
    EXPECT_EQ(MediaClips::folderEntries(output.path()), QStringList{});
}

// A TCP port on the loopback interface that records whether anything connected to it.
class LoopbackListener {
public:
    LoopbackListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port is 0 and the system picks a free one when the socket is bound.
        // getsockname then reads back which port it was. If the socket cannot be made or bound,
        // the port stays 0, which the test checks before it goes on.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 4);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackListener() { ::close(fd_); }
    int port() const { return port_; }
    // No accept() is needed: a connection waiting in the listen queue already makes the socket
    // readable. The timeout of 0 returns the present state without blocking, and since nothing
    // takes connections off the queue, an earlier contact still shows.
    bool wasContacted() const {
        pollfd waiting{fd_, POLLIN, 0};
        return ::poll(&waiting, 1, 0) > 0;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST_F(VideoConverterTest, APlaylistDisguisedAsAVideoCannotReachTheNetwork) {
    LoopbackListener listener;
    ASSERT_GT(listener.port(), 0);
    const QByteArray url = QStringLiteral("http://127.0.0.1:%1/").arg(listener.port()).toUtf8();
    // FFmpeg can recognise a format by its content, so a text playlist named as a video might be
    // opened as a playlist and its entries fetched. One file uses the HLS form and the other the
    // ffconcat form, and both point at the listener.
    const QString hls = sources_->write(
        QStringLiteral("evil.mp4"),
        "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" + url + "segment.ts\n#EXT-X-ENDLIST\n");
    const QString concat = sources_->write(QStringLiteral("evil.mov"),
                                           "ffconcat version 1.0\nfile '" + url + "clip.mp4'\n");
    for (const QString& evil : {hls, concat}) {
        SCOPED_TRACE(evil.toStdString());
        testing::internal::CaptureStdout();
        EXPECT_THROW(converter.convert(request(evil, QStringLiteral("mp4"))), ConversionException);
        testing::internal::GetCapturedStdout();
        // Reading the duration opens the file separately from converting it, so it has to refuse
        // the playlist as well.
        EXPECT_EQ(ffmpeg.probeDuration(evil), std::nullopt);
    }
    // One check at the end covers both files and both calls, because the listener does not forget
    // a connection.
    EXPECT_FALSE(listener.wasContacted());
    EXPECT_EQ(MediaClips::folderEntries(output.path()), QStringList{});
}

TEST_F(VideoConverterTest, NamesThatLookLikeOptionsOrProtocolsConvert) {
    // The names must be passed as relative ones to be ambiguous. An absolute path starts with a
    // slash and could not be mistaken for an option such as -y or a protocol such as concat: or
    // http:.
    const MediaClips::CurrentDirectory inFolder(sources_->path());
    for (const char* name : {"-y.mp4", "concat:a|b.mp4", "http:x.mp4"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(QFile::copy(clip_, sources_->filePath(QString::fromUtf8(name))));
        VideoOptions short1s = VideoOptions{}.withTrim(std::nullopt, Duration(1s));
        const auto info =
            convertAndProbe(request(QString::fromUtf8(name), QStringLiteral("mov"), short1s));
        EXPECT_NEAR(info.duration, 1.0, 0.1);
    }
}

TEST_F(VideoConverterTest, WithoutTheEngineTheUserIsAskedToInstallIt) {
    // These paths lie in the test's own empty folder, so the engine cannot start even on a machine
    // where FFmpeg is installed.
    FfmpegService missing(output.filePath(QStringLiteral("no-ffmpeg")),
                          output.filePath(QStringLiteral("no-ffprobe")));
    VideoConverter broken(missing);
    // Streamed video, GIF and audio extraction start the engine for different work, yet each has
    // to end in the same advice instead of a low-level error.
    for (const char* outputId : {"mp4", "webm", "gif", "mp3"}) {
        SCOPED_TRACE(outputId);
        try {
            broken.convert(request(clip_, QString::fromLatin1(outputId)));
            ADD_FAILURE() << "no exception";
        } catch (const ConversionException& e) {
            EXPECT_EQ(e.displayMessage(),
                      "The conversion engine could not run.\nInstall FFmpeg, then try again.");
        }
    }
}

TEST_F(VideoConverterTest, SupportsVideoAndAudioOutputs) {
    EXPECT_EQ(converter.kind(), MediaKind::video);
    for (const char* id :
         {"mp4", "mov", "webm", "gif", "mp3", "wav", "m4a", "aac", "flac", "ogg", "opus"}) {
        EXPECT_TRUE(converter.supports(QString::fromLatin1(id))) << id;
    }
    // mkv and avi are video formats too, but they are not offered as outputs, so supports() must
    // go by its list of ids and not by the kind of media.
    for (const char* id : {"mkv", "avi", "jpg", "pdf", ""}) {
        EXPECT_FALSE(converter.supports(QString::fromLatin1(id))) << id;
    }
}

}  // namespace
