/*
 * Checks the ffmpeg wrapper in two layers. The static helpers that read log text, codec listings,
 * probe JSON and paths are fed literal input and compared with exact results, and the progress
 * parser is fed text in pieces. The service object itself then starts processes: the installed
 * ffmpeg for real codecs, clips and stops, or a small shell script where the test needs a chosen
 * exit code, output or delay. Tests that stop an engine make the blocking call on one thread and
 * the stop on another, so they rest on signals and joins between the two. Outcomes arrive in three
 * ways: a returned result when the engine exits by itself, an exception when it cannot run, hangs
 * or is cancelled, and an empty optional when a probe learns nothing.
 */
#include "services/media_engine/ffmpeg_service.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <thread>
#include <vector>

#include "services/media_engine/ffmpeg_progress_parser.h"
#include "support/event_wait.h"
#include "support/media_clips.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "utils/conversion_exception.h"

namespace {

using namespace std::chrono_literals;

// ---- Failure reasons and log tails -------------------------------------------------------

TEST(FfmpegServiceText, FailureReasonPrefersKnownCausesThenErrorWordsThenLastWords) {
    // Both strings sit at the edge of the length limit. The first is 240 letters without any error
    // word, so it is returned as last words, uncut. The second is 6 + 235 = 241 characters, one
    // too many, and comes back as its first 239 characters plus an ellipsis, 240 in total.
    const QString long240(240, QLatin1Char('e'));
    const QString long241 = QStringLiteral("error ") + QString(235, QLatin1Char('x'));
    struct Case {
        const char* what;
        QString output;
        std::optional<QString> reason;
    };
    // Each case pins one step of the choice: the latest line with a known cause, else a line with
    // an error word, else the last line that is neither progress nor build information. In the
    // "cannot" case the later line CannotBeFound would win if the trailing space were not part of
    // the word, or if the search fell through to last words.
    const Case cases[] = {
        {"known cause, tag removed",
         "Input #0, mov\n  Duration: 00:00:03.00\n[mov,mp4,m4a @ 0x55d] moov atom not found\n",
         QStringLiteral("moov atom not found")},
        {"error line before trailing progress lines",
         "Stream mapping:\nConversion failed with Error while encoding\nframe=  10 fps=0.0\n"
         "size=    0kB time=00:00:00.00 bitrate=N/A\n",
         QStringLiteral("Conversion failed with Error while encoding")},
        {"a known cause beats a later error word",
         "file:/x.mp4: No such file or directory\nsomething failed\n",
         QStringLiteral("file:/x.mp4: No such file or directory")},
        {"known causes are matched with exact case", "open: permission denied\nwriting failed\n",
         QStringLiteral("writing failed")},
        {"the latest known cause wins", "Unknown encoder 'x'\n[aac @ 0x1] Unsupported codec id\n",
         QStringLiteral("Unsupported codec id")},
        {"cannot needs its trailing space", "You cannot do that\nCannotBeFound\n",
         QStringLiteral("You cannot do that")},
        {"last words when nothing else qualifies",
         "Stream #0:0: Video: h264\nmuxing overhead: 1%\nframe=  1 fps=0\n",
         QStringLiteral("muxing overhead: 1%")},
        {"a line of spaces is not empty", "frame=1\n   \n", QStringLiteral("   ")},
        {"only progress and build lines",
         "configuration: --enable-gpl\nbuilt with gcc 12\n"
         "frame= 1 fps=0\nsize=1kB\nx bitrate=1k\n",
         std::nullopt},
        {"empty output", "", std::nullopt},
        {"exactly 240 characters stay", long240, long240},
        {"longer lines are cut with an ellipsis", long241, long241.left(239) + QChar(0x2026)},
        {"only the first tag goes", "[a] [b] Invalid data found when processing input",
         QStringLiteral("[b] Invalid data found when processing input")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FfmpegService::extractFailureReason(c.output), c.reason);
    }
}

// Lines made up of white space count as empty here, so a log of nothing else gives the same
// placeholder as no log at all. This differs from the failure reason above, where a line of spaces
// is accepted as last words.
TEST(FfmpegServiceText, LogTailKeepsTheLastFourteenNonEmptyLinesIndented) {
    EXPECT_EQ(FfmpegService::logTail(QString()), "    (ffmpeg produced no output)");
    EXPECT_EQ(FfmpegService::logTail(QStringLiteral("  \n\t\n")),
              "    (ffmpeg produced no output)");

    QStringList lines;
    for (int i = 1; i <= 20; ++i) {
        lines << QStringLiteral("line %1   ").arg(i) << QString();
    }
    QStringList expected;
    for (int i = 7; i <= 20; ++i) {
        expected << QStringLiteral("    line %1").arg(i);
    }
    EXPECT_EQ(FfmpegService::logTail(lines.join(QLatin1Char('\n'))),
              expected.join(QLatin1Char('\n')));
    // Leading spaces belong to the log and survive: four spaces of indent plus the line's own two
    // make six.
    EXPECT_EQ(FfmpegService::logTail(QStringLiteral("  indented\n")), "      indented");
}

TEST(FfmpegServiceText, CodecListingTakesTheNameAfterTheFlagColumn) {
    const QString listing = QStringLiteral(
        "Encoders:\n"
        " V..... = Video\n"
        " A..... = Audio\n"
        " ------\n"
        " V....D libx264              libx264 H.264 / AVC\n"
        " A..... aac                  AAC (Advanced Audio Coding)\n"
        " VFS..D ffv1\n"
        " v..... lowercase flags are not flags\n"
        " V.... short flag column\n"
        "libopus\n"
        "\n");
    // The legend rows have the same shape as codec rows, six flag characters and then a word, so
    // their "=" is taken as a name and the set folds the two into one. The ruler, the lowercase
    // flags, the five-character column and the line without a flag column yield nothing.
    EXPECT_EQ(FfmpegService::parseCodecListing(listing),
              (QSet<QString>{QStringLiteral("="), QStringLiteral("libx264"), QStringLiteral("aac"),
                             QStringLiteral("ffv1")}));
}

TEST(FfmpegServiceText, TimeoutGrowsWithTheClipWithinFiveMinutesAndTwoHours) {
    // The limit is 20 seconds for each whole second of clip, held between 300 and 7200. A clip of
    // 359.999 s counts as 359 s and gives 7180, and 200 s gives 4000. Three hours would give
    // 216000 and is held to 7200, while a clip of zero length still gets 300. An unknown length
    // gets the upper bound, so a long clip is not cut off for lack of a duration.
    const std::pair<std::optional<Duration>, long long> cases[] = {
        {std::nullopt, 7200},   {Duration(10s), 300},        {Duration(15999ms), 300},
        {Duration(200s), 4000}, {Duration(359'999ms), 7180}, {Duration(3h), 7200},
        {Duration(0s), 300},
    };
    for (const auto& [clip, seconds] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(FfmpegService::timeoutFor(clip).count(), seconds);
    }
}

// ---- Probe parsing -------------------------------------------------------------------------

TEST(FfmpegServiceProbe, DurationIsTheFormatDurationInWholeMilliseconds) {
    // The value is rounded to the nearest millisecond, so 12.3456 s becomes 12346 and not 12345.
    // Zero, negative and unreadable durations all come back as no value, which spares callers a
    // duration they could not divide by. A format entry that is text instead of an object must be
    // tolerated as well.
    const std::pair<const char*, std::optional<Duration>> cases[] = {
        {R"({"format":{"duration":"12.3456"}})", Duration(12'346ms)},
        {R"({"format":{"duration":"0.000000"}})", std::nullopt},
        {R"({"format":{"duration":"N/A"}})", std::nullopt},
        {R"({"format":{"duration":"-3"}})", std::nullopt},
        {R"({"format":{}})", std::nullopt},
        {R"({"streams":[]})", std::nullopt},
        {R"({"format":"text"})", std::nullopt},
    };
    for (const auto& [json, duration] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(FfmpegService::durationFromProbe(Json::parse(json)), duration);
    }
}

TEST(FfmpegServiceProbe, DimensionsComeFromTheFirstUsableVideoStreamAsDisplayed) {
    // A quarter turn in either direction swaps width and height, so -90, 270 and the older text
    // tag "90" all turn 1920x1080 into 1080x1920, while 180 leaves it alone. A stream with a zero
    // side is passed over in favour of the next video stream. A width given as text is not
    // converted, and that stream counts as unusable.
    const std::pair<const char*, std::optional<QSize>> cases[] = {
        {R"({"streams":[{"codec_type":"audio"},{"codec_type":"video","width":640,"height":360}]})",
         QSize(640, 360)},
        {R"({"streams":[{"codec_type":"video","width":0,"height":360},
                        {"codec_type":"video","width":320,"height":240}]})",
         QSize(320, 240)},
        {R"({"streams":[{"codec_type":"video","width":1920,"height":1080,
             "side_data_list":[{"side_data_type":"Display Matrix","rotation":-90}]}]})",
         QSize(1080, 1920)},
        {R"({"streams":[{"codec_type":"video","width":1920,"height":1080,
             "side_data_list":[{"rotation":270}]}]})",
         QSize(1080, 1920)},
        {R"({"streams":[{"codec_type":"video","width":1920,"height":1080,
             "side_data_list":[{"rotation":180}]}]})",
         QSize(1920, 1080)},
        {R"({"streams":[{"codec_type":"video","width":1920,"height":1080,"tags":{"rotate":"90"}}]})",
         QSize(1080, 1920)},
        {R"({"streams":[{"codec_type":"video","width":"640","height":360}]})", std::nullopt},
        {R"({"streams":[{"codec_type":"audio","sample_rate":"44100"}]})", std::nullopt},
        {R"({"format":{}})", std::nullopt},
    };
    for (const auto& [json, size] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(FfmpegService::dimensionsFromProbe(Json::parse(json)), size);
    }
}

TEST(FfmpegServiceProbe, VideoStreamSkipsCoverArtAndFindsItsBitrate) {
    // An absent size stands for no video stream at all; the other two fields are then not
    // compared.
    struct Case {
        const char* json;
        std::optional<QSize> size;
        std::optional<double> frameRate;
        std::optional<int> kbps;
    };
    // In the second case the average rate 0/0 has no value, so the rate falls back to 25/1, and
    // the bitrate is 1628000 - 128000 = 1500000 bits per second, or 1500 kbps. In the third the
    // picture is cover art, so there is no video stream even though a video entry with a size
    // exists. The last has neither a rate nor a bitrate, and both stay empty while the size is
    // still reported.
    const Case cases[] = {
        {R"({"streams":[{"codec_type":"video","width":1920,"height":1080,
             "avg_frame_rate":"30000/1001","bit_rate":"1900000"}]})",
         QSize(1920, 1080), 30000.0 / 1001, 1900},
        // Matroska keeps no bitrate per stream: the file's, less the sound's.
        {R"({"streams":[{"codec_type":"video","width":1280,"height":720,"avg_frame_rate":"0/0",
             "r_frame_rate":"25/1"},{"codec_type":"audio","bit_rate":"128000"}],
             "format":{"bit_rate":"1628000"}})",
         QSize(1280, 720), 25.0, 1500},
        {R"({"streams":[{"codec_type":"video","width":300,"height":300,"disposition":{"attached_pic":1}},
             {"codec_type":"audio","bit_rate":"128000"}]})",
         std::nullopt, std::nullopt, std::nullopt},
        {R"({"streams":[{"codec_type":"video","width":1920,"height":1080,
             "side_data_list":[{"rotation":-90}]}]})",
         QSize(1080, 1920), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto info = FfmpegService::videoStreamFromProbe(Json::parse(c.json));
        // This has to stop the test on a mismatch, because the size of the expected case is
        // dereferenced below whenever a stream was found.
        ASSERT_EQ(info.has_value(), c.size.has_value());
        if (info) {
            EXPECT_EQ(info->size, *c.size);
            EXPECT_EQ(info->bitRateKbps, c.kbps);
            ASSERT_EQ(info->frameRate.has_value(), c.frameRate.has_value());
            if (c.frameRate) {
                // The rate is the result of a division, 30000 / 1001, so it is compared within a
                // small margin and not for equality.
                EXPECT_NEAR(*info->frameRate, *c.frameRate, 1e-9);
            }
        }
    }
}

TEST(FfmpegServiceProbe, CoverArtIsAPictureMarkedAsAttached) {
    // A codec type of video is not enough: the flag attached_pic has to be 1. The h264 stream
    // below carries the flag with the value 0 and is therefore not a cover.
    const auto cover = FfmpegService::coverArtFromProbe(Json::parse(
        R"({"streams":[{"index":0,"codec_type":"audio"},
            {"index":1,"codec_type":"video","codec_name":"png","disposition":{"attached_pic":1}}]})"));
    ASSERT_TRUE(cover.has_value());
    EXPECT_EQ(cover->streamIndex, 1);
    EXPECT_EQ(cover->codec, "png");
    EXPECT_FALSE(FfmpegService::coverArtFromProbe(
                     Json::parse(R"({"streams":[{"index":0,"codec_type":"video","codec_name":"h264",
                                     "disposition":{"attached_pic":0}}]})"))
                     .has_value());
}

// ---- Statistics ----------------------------------------------------------------------------

TEST(FfmpegProgressParser, EveryProgressLineClosesOneEvent) {
    // One parser is used for all the calls, since the test depends on what it keeps between them:
    // the unfinished last line and the latest position.
    FfmpegProgressParser parser;
    using Event = FfmpegProgressParser::Event;
    // The first block reads N/A before anything is written; a block may arrive in pieces.
    EXPECT_EQ(
        parser.feed("bitrate=N/A\nout_time_us=N/A\nout_time_ms=N/A\nspeed=N/A\nprogress=cont"),
        std::vector<Event>{});
    // The first piece ended inside "progress=cont", so "inue" completes that line and closes the
    // first block at position 0 without a speed. The second block gives 1500000 microseconds, or
    // 1500 ms. Both time fields carry microseconds in spite of the name out_time_ms, and having
    // both in one block still makes one event. A speed of 0x is reported as unknown.
    EXPECT_EQ(parser.feed("inue\nout_time_us=1500000\nout_time_ms=1500000\nspeed=   0x\n"
                          "progress=continue\n"),
              (std::vector<Event>{{0, std::nullopt}, {1500, std::nullopt}}));
    // Here the position comes from out_time_ms alone: 3031270 microseconds are cut to 3031 ms.
    EXPECT_EQ(parser.feed("out_time_ms=3031270\nspeed= 220x\nprogress=end\n"),
              (std::vector<Event>{{3031, 220.0}}));
    // A position of N/A keeps the last known one, 3031 ms, so progress does not jump back to the
    // start when a block lacks a time.
    EXPECT_EQ(parser.feed("out_time_us=N/A\nspeed=1.5x\nprogress=end\n"),
              (std::vector<Event>{{3031, 1.5}}));
}

// ---- Paths ---------------------------------------------------------------------------------

TEST(FfmpegServicePaths, EveryPathBecomesAnAbsoluteFileUrl) {
    // The file: prefix and the absolute path keep a name from being read as an option or another
    // protocol. Dots in the path are resolved, and a relative name such as http:x.mp4 is placed
    // under the current directory. The characters : and | stay as they are, without percent
    // encoding.
    EXPECT_EQ(FfmpegService::fileUrl(QStringLiteral("/tmp/a/-y.mp3")), "file:/tmp/a/-y.mp3");
    EXPECT_EQ(FfmpegService::fileUrl(QStringLiteral("/tmp/a/../b/concat:a|b.mp3")),
              "file:/tmp/b/concat:a|b.mp3");
    EXPECT_EQ(FfmpegService::fileUrl(QStringLiteral("http:x.mp4")),
              QStringLiteral("file:") + QDir::currentPath() + QStringLiteral("/http:x.mp4"));
    // ffmpeg applies an option to the input that follows it, so the whitelist has to stand before
    // -i. It limits that input to the file protocol, also for anything the media file itself
    // refers to.
    EXPECT_EQ(FfmpegService::inputArguments(QStringLiteral("/m/evil.mp4")),
              (QStringList{"-protocol_whitelist", "file", "-i", "file:/m/evil.mp4"}));
}

// ---- Runs of the real engine ---------------------------------------------------------------

// A source that never ends, so a run lasts until it is stopped.
const QStringList endlessRun = {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25",
                                "-f", "null",  "-"};

// Writes an executable shell script that stands in for the engine program.
QString writeScript(const TempFolder& folder, const QString& name, const QByteArray& body) {
    // The first line names the shell that runs the body, so bodies have to keep to plain sh. A
    // body that ends without an exit command passes on the status of its last command.
    const QString path = folder.write(name, "#!/bin/sh\n" + body);
    // The execute bit is added to the permissions already there; without it the service could not
    // start the script as a program.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}

// Holds what the callbacks report, in order. An empty entry means that the run reported but had no
// value to give, which is different from no report at all.
struct Recorded {
    std::vector<std::optional<double>> progress;
    std::vector<std::optional<double>> speeds;
};

TEST(FfmpegServiceRun, WithoutADurationProgressIsNoneUntilTheEnd) {
    FfmpegService ffmpeg;
    Recorded seen;
    const FfmpegResult result =
        ffmpeg.run({"-f", "lavfi", "-i", "sine=duration=2", "-f", "null", "-"}, CancelToken(),
                   [&](std::optional<double> p) { seen.progress.push_back(p); });
    EXPECT_EQ(result, (FfmpegResult{true, std::nullopt}));
    // At least two reports are needed, one during the run and the final 1.0; with fewer the loop
    // below would have nothing to check.
    ASSERT_GE(seen.progress.size(), 2u);
    EXPECT_EQ(seen.progress.back(), 1.0);
    for (std::size_t i = 0; i + 1 < seen.progress.size(); ++i) {
        EXPECT_EQ(seen.progress[i], std::nullopt);
    }
}

// The position reaches 2 s against a stated 0.5 s, a ratio of 4, so an uncapped value would pass
// 1.0 long before the end. Holding it at 0.99 keeps 1.0 as the mark of success.
TEST(FfmpegServiceRun, ProgressStaysAtMostPointNineNineBeforeSuccess) {
    FfmpegService ffmpeg;
    Recorded seen;
    // The command processes 2 s of media but is told about 0.5 s.
    const FfmpegResult result =
        ffmpeg.run({"-f", "lavfi", "-i", "sine=duration=2", "-f", "null", "-"}, CancelToken(),
                   [&](std::optional<double> p) { seen.progress.push_back(p); },
                   {.totalDuration = Duration(500ms),
                    .onSpeed = [&](std::optional<double> s) { seen.speeds.push_back(s); }});
    EXPECT_TRUE(result.success);
    ASSERT_GE(seen.progress.size(), 2u);
    EXPECT_EQ(seen.progress.back(), 1.0);
    // The closing 1.0 is taken off first, so that the limits below apply to the reports made while
    // the engine was still at work.
    seen.progress.pop_back();
    for (const auto& p : seen.progress) {
        ASSERT_TRUE(p.has_value());
        EXPECT_GE(*p, 0.0);
        EXPECT_LE(*p, 0.99);
    }
    EXPECT_EQ(seen.progress.back(), 0.99);
    ASSERT_FALSE(seen.speeds.empty());
    ASSERT_TRUE(seen.speeds.back().has_value());
    EXPECT_GT(*seen.speeds.back(), 0.0);
}

TEST(FfmpegServiceRun, RunsOnAPoolThreadWithoutAnEventLoop) {
    // The conversion worker is a one-thread pool whose thread never runs an event loop.
    QThreadPool worker;
    worker.setMaxThreadCount(1);
    FfmpegService ffmpeg;
    std::vector<std::optional<double>> progress;
    // Waiting for the result blocks this thread until the job on the pool is done. The list of
    // reports is filled by that job and read here afterwards, so it needs no lock.
    const FfmpegResult result =
        QtConcurrent::run(&worker, [&] {
            return ffmpeg.run({"-f", "lavfi", "-i", "sine=duration=1", "-f", "null", "-"},
                              CancelToken(),
                              [&](std::optional<double> p) { progress.push_back(p); },
                              {.totalDuration = Duration(1s)});
        }).result();
    EXPECT_TRUE(result.success);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0);
}

TEST(FfmpegServiceRun, FailedRunReturnsTheReasonAndWritesTheDiagnosticEntry) {
    TempFolder folder;
    const QString missing = folder.filePath(QStringLiteral("missing.mp4"));
    FfmpegService ffmpeg;
    // The diagnostic goes to standard output, so the capture has to start before the run and be
    // collected right after it. The empty callback also shows that a run needs no progress
    // listener.
    testing::internal::CaptureStdout();
    const FfmpegResult result = ffmpeg.run(
        FfmpegService::inputArguments(missing) + QStringList{"-f", "null", "-"}, CancelToken(), {});
    const QStringList lines =
        QString::fromStdString(testing::internal::GetCapturedStdout()).split(QLatin1Char('\n'));

    // The diagnostic keeps the engine's own words; the reason for people shows the path.
    const QString reason = QStringLiteral("file:%1: No such file or directory").arg(missing);
    EXPECT_EQ(result,
              (FfmpegResult{false, QStringLiteral("%1: No such file or directory").arg(missing)}));
    // The lines are indexed below, so a diagnostic that is too short has to end the test here.
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], "Ferrowick: ffmpeg failed (exit 1)");
    EXPECT_EQ(lines[1],
              QStringLiteral("  command: ffmpeg -hide_banner -y -nostdin -progress pipe:1 "
                             "-nostats -protocol_whitelist file -i file:%1 -f null -")
                  .arg(missing));
    EXPECT_EQ(lines[2], QStringLiteral("  reason: ") + reason);
    EXPECT_EQ(lines[3], "  log tail:");
    EXPECT_EQ(lines[4], QStringLiteral("    ") + reason);
}

TEST(FfmpegServiceRun, OutputWithoutACauseSaysNoLineMatched) {
    TempFolder folder;
    // An engine that fails after printing only a statistics line.
    const QString fake = writeScript(folder, QStringLiteral("ffmpeg"),
                                     "echo 'frame=  1 fps=0.0 q=0.0 size=0kB' >&2\nexit 3\n");
    FfmpegService ffmpeg(fake);
    testing::internal::CaptureStdout();
    const FfmpegResult result = ffmpeg.run({"-i", "x"}, CancelToken(), {});
    const QString diagnostic = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_EQ(result, (FfmpegResult{false, std::nullopt}));
    EXPECT_EQ(diagnostic,
              "Ferrowick: ffmpeg failed (exit 3)\n"
              "  command: ffmpeg -hide_banner -y -nostdin -progress pipe:1 -nostats -i x\n"
              "  reason: no line matched a known cause\n"
              "  log tail:\n"
              "    frame=  1 fps=0.0 q=0.0 size=0kB\n");
}

TEST(FfmpegServiceRun, TheDiagnosticShowsExactlyTheCommandThatRan) {
    TempFolder folder;
    // An engine that writes down the arguments it was given, one per line, and fails.
    const QString given = folder.filePath(QStringLiteral("given"));
    // The quoted "$@" keeps each argument whole, so one line in the file is one argument. That
    // lets the test compare the arguments received, the list from command() and the printed
    // diagnostic with each other.
    const QString fake =
        writeScript(folder, QStringLiteral("ffmpeg"),
                    "for argument in \"$@\"; do printf '%s\\n' \"$argument\" >> '" +
                        given.toUtf8() + "'; done\necho 'Unknown encoder' >&2\nexit 1\n");
    FfmpegService ffmpeg(fake);
    const QStringList arguments = FfmpegService::inputArguments(folder.filePath("in.wav")) +
                                  QStringList{"-c:a", "nothing", "out.mp3"};
    testing::internal::CaptureStdout();
    ffmpeg.run(arguments, CancelToken(), {});
    const QStringList lines =
        QString::fromStdString(testing::internal::GetCapturedStdout()).split(QLatin1Char('\n'));

    QFile file(given);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList ran = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(ran, FfmpegService::command(arguments));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1], "  command: ffmpeg " + ran.join(' '));
}

TEST(FfmpegServiceRun, MissingEngineAsksToInstallFfmpeg) {
    TempFolder folder;
    const QString clip = MediaClips::makeAudio(folder.filePath(QStringLiteral("a.wav")), 1);
    // Neither program exists in the folder, while the clip does. The empty probe results at the
    // end therefore come from the missing ffprobe and not from a missing file.
    FfmpegService ffmpeg(folder.filePath(QStringLiteral("no-ffmpeg")),
                         folder.filePath(QStringLiteral("no-ffprobe")));
    // Runs one call and expects the install message from it. A normal return is a failure too,
    // which is why the line after the call records one. Cancellation is caught on its own so that
    // it is reported as such.
    const auto expectInstallHint = [](const std::function<void()>& call) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const ConversionCancelledException&) {
            ADD_FAILURE() << "cancelled";
        } catch (const ConversionException& e) {
            EXPECT_EQ(e.message(), "The conversion engine could not run.");
            EXPECT_EQ(e.hint(), "Install FFmpeg, then try again.");
            EXPECT_TRUE(e.causedBy().has_value());
        }
    };
    expectInstallHint([&] { ffmpeg.run({"-version"}, CancelToken(), {}); });
    expectInstallHint([&] { ffmpeg.encoders(); });
    expectInstallHint([&] { ffmpeg.decoders(); });
    // Probes answer with no value where runs and listings throw: a clip of unknown length or size
    // is an ordinary answer for their callers.
    EXPECT_EQ(ffmpeg.probeDuration(clip), std::nullopt);
    EXPECT_EQ(ffmpeg.probeDimensions(clip), std::nullopt);
}

TEST(FfmpegServiceRun, AnEngineThatCrashesCouldNotRun) {
    TempFolder folder;
    const QString fake =
        writeScript(folder, QStringLiteral("ffmpeg"), "echo 'about to crash' >&2\nkill -KILL $$\n");
    FfmpegService ffmpeg(fake);
    try {
        ffmpeg.run({"-i", "x"}, CancelToken(), {});
        FAIL() << "no exception";
    } catch (const ConversionCancelledException&) {
        FAIL() << "cancelled";
    } catch (const ConversionException& e) {
        EXPECT_EQ(e.message(), "The conversion engine could not run.");
        EXPECT_EQ(e.hint(), "Try again, or restart the app to reload the audio/video engine.");
        ASSERT_TRUE(e.causedBy().has_value());
        EXPECT_TRUE(e.causedBy()->contains(QStringLiteral("about to crash")));
    }
}

TEST(FfmpegServiceRun, ACancelledTokenStartsNothing) {
    TempFolder folder;
    const QString marker = folder.filePath(QStringLiteral("started"));
    const QString fake =
        writeScript(folder, QStringLiteral("ffmpeg"), "touch '" + marker.toUtf8() + "'\n");
    FfmpegService ffmpeg(fake);
    CancelToken token;
    token.cancel();
    // The marker must be checked before the second run, because that run creates it.
    EXPECT_THROW(ffmpeg.run({"-i", "x"}, token, {}), ConversionCancelledException);
    // The stand-in itself works: without the cancellation it leaves its marker.
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_TRUE(ffmpeg.run({"-i", "x"}, CancelToken(), {}).success);
    EXPECT_TRUE(QFileInfo::exists(marker));
}

// Stops a run from another thread as soon as the engine has reported. The run never ends on
// its own, so its return is the sign that the stop reached the engine; the engine child must
// be gone by then.
struct Stopper {
    // Goes from false to true once and is not reset, so a Stopper serves a single run.
    std::atomic<bool> reported{false};
    // Stays at -1 if the thread never got to count. It is written by the thread without a lock, so
    // it may be read only after join().
    int childrenWhileRunning = -1;
    std::thread thread;

    template <typename Stop>
    void startAfterFirstReport(Stop stop) {
        // The thread keeps a pointer to this object, so the object has to stay in place until
        // join() returns. The count is taken before the stop, while the engine should still be
        // alive.
        thread = std::thread([this, stop] {
            // Returns at once if the flag is already true, so a report that comes before the
            // thread gets here is not lost.
            reported.wait(false);
            childrenWhileRunning = MediaClips::liveEngineChildren();
            stop();
        });
    }
    void report() {
        // The flag is set before the wake-up; the other way round, the thread could wake, still
        // see false and go back to sleep. Calling this again for later reports does no harm.
        reported = true;
        reported.notify_all();
    }
    // Has to be called before the object goes away, since destroying a std::thread that is still
    // joinable ends the program.
    void join() { thread.join(); }
};

TEST(FfmpegServiceRun, CancellingTheTokenStopsTheEngine) {
    FfmpegService ffmpeg;
    CancelToken token;
    Stopper stopper;
    // The helper thread has to be running first, because run() holds this thread until the engine
    // is gone.
    stopper.startAfterFirstReport([&] { token.cancel(); });
    EXPECT_THROW(ffmpeg.run(endlessRun, token, [&](auto) { stopper.report(); }),
                 ConversionCancelledException);
    EXPECT_EQ(MediaClips::liveEngineChildren(), 0);
    stopper.report();  // lets the stopper go should the run have ended some other way
    stopper.join();
    // One child during the run gives the zero above its meaning: an engine was there and the stop
    // removed it.
    EXPECT_EQ(stopper.childrenWhileRunning, 1);
}

TEST(FfmpegServiceRun, CancelAllFromAnotherThreadStopsTheEngineAtOnce) {
    FfmpegService ffmpeg;
    Stopper stopper;
    // Calls the service while another of its methods is blocked on the test's thread, so
    // cancelAll() must be callable from a thread other than the one in run().
    stopper.startAfterFirstReport([&] { ffmpeg.cancelAll(); });
    // The token is never cancelled: cancelAll alone ends the run as a cancellation.
    EXPECT_THROW(ffmpeg.run(endlessRun, CancelToken(), [&](auto) { stopper.report(); }),
                 ConversionCancelledException);
    EXPECT_EQ(MediaClips::liveEngineChildren(), 0);
    stopper.report();  // lets the stopper go should the run have ended some other way
    stopper.join();
    EXPECT_EQ(stopper.childrenWhileRunning, 1);
}

TEST(FfmpegServiceRun, ARunThatOutlivesItsTimeOutIsStopped) {
    FfmpegService ffmpeg;
    // The endless source keeps moving its position, so it is the limit on the whole run that ends
    // it here, not the stall limit. The result has to be a plain conversion error, because nobody
    // asked for a cancellation.
    ffmpeg.setRunTimeLimit(700ms);
    try {
        ffmpeg.run(endlessRun, CancelToken(), {});
        FAIL() << "no exception";
    } catch (const ConversionCancelledException&) {
        FAIL() << "cancelled";
    } catch (const ConversionException& e) {
        EXPECT_EQ(e.message(), "The conversion engine stopped responding.");
        EXPECT_EQ(e.hint(), "Try again, or convert a shorter clip.");
    }
    EXPECT_EQ(MediaClips::liveEngineChildren(), 0);
}

// A slow machine may take longer than the stall limit for the whole encode; what counts as
// stuck is a run whose position stops moving on.
TEST(FfmpegServiceRun, ASlowRunThatKeepsMovingOutlivesTheStallLimit) {
    FfmpegService ffmpeg;
    // The run takes about 3 s, twice this limit, so it can succeed only if each move of the
    // position starts the wait afresh.
    ffmpeg.setStallLimit(1500ms);
    // -re reads the source at its own rate: three seconds of picture take three seconds.
    const QStringList slowRun = {
        "-re", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=3", "-f", "null", "-"};
    const FfmpegResult result =
        ffmpeg.run(slowRun, CancelToken(), {}, {.totalDuration = Duration(3000ms)});
    EXPECT_TRUE(result.success);
}

TEST(FfmpegServiceRun, ARunThatStopsMovingIsStopped) {
    TempFolder folder;
    // The script prints nothing for 30 s, so no position ever arrives. The stall limit of 700 ms
    // has to count from the start of the run and not from a first report.
    const QString fake = writeScript(folder, QStringLiteral("ffmpeg"), "sleep 30\n");
    FfmpegService ffmpeg(fake);
    ffmpeg.setStallLimit(700ms);
    try {
        ffmpeg.run({"-i", "x"}, CancelToken(), {});
        FAIL() << "no exception";
    } catch (const ConversionException& e) {
        EXPECT_EQ(e.message(), "The conversion engine stopped responding.");
    }
}

// ---- Listings ------------------------------------------------------------------------------

TEST(FfmpegServiceListing, ListsTheEnginesRealCodecs) {
    FfmpegService ffmpeg;
    const QSet<QString> encoders = ffmpeg.encoders();
    // Needs an installed ffmpeg built with all of these encoders; the name is added to the message
    // so that a failure shows which one is absent.
    for (const char* name : {"libmp3lame", "aac", "pcm_s16le", "flac", "libvorbis", "libopus",
                             "libvpx-vp9", "gif", "libx264"}) {
        EXPECT_TRUE(encoders.contains(QLatin1String(name))) << name;
    }
    EXPECT_FALSE(encoders.contains(QStringLiteral("h264")));  // a decoder, not an encoder
    const QSet<QString> decoders = ffmpeg.decoders();
    EXPECT_TRUE(decoders.contains(QStringLiteral("h264")));
    EXPECT_FALSE(decoders.contains(QStringLiteral("libx264")));
}

TEST(FfmpegServiceListing, EachListIsReadOncePerServiceEvenFromManyThreads) {
    TempFolder folder;
    const QByteArray log = QFile::encodeName(folder.filePath(QStringLiteral("calls")));
    const QByteArray started = QFile::encodeName(folder.filePath(QStringLiteral("started")));
    const QByteArray gate = QFile::encodeName(folder.filePath(QStringLiteral("gate")));
    // Opening a named pipe for reading waits for a writer, which is what holds the script at the
    // gate without any fixed sleep.
    ASSERT_EQ(::mkfifo(gate.constData(), 0600), 0);
    // The encoder listing says that it runs, then waits at the gate until the test opens it,
    // so the other threads' calls come while the first listing is still running.
    const QString fake = writeScript(
        folder, QStringLiteral("ffmpeg"),
        "printf '%s\\n' \"$2\" >> '" + log + "'\nif [ \"$2\" = -encoders ]; then touch '" +
            started + "'; read -r _ < '" + gate +
            "'; fi\necho ' ------'\necho ' A..... fakecodec   A fake codec'\n");
    FfmpegService ffmpeg(fake);
    // Sized in advance so that each thread writes its own element and the vector never moves while
    // they run.
    std::vector<QSet<QString>> answers(4);
    std::atomic<int> calling{0};
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        // The index is captured by value because the loop changes it while the threads run; the
        // rest is shared by reference.
        threads.emplace_back([&, i] {
            // Counted before the call, since the call itself blocks until the gate opens. A count
            // of four means that each thread is at its call.
            ++calling;
            answers[i] = ffmpeg.encoders();
        });
    }
    // Once the listing runs and every thread has made its call, the gate opens (held open
    // for reading and writing here, so the listing reads its line whenever it gets there).
    EXPECT_TRUE(processEventsUntil(
        [&] { return calling.load() == int(answers.size()) && QFileInfo::exists(started); }));
    const int door = ::open(gate.constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(door, 0);
    // The newline is what completes the script's read; without it the listing would go on waiting.
    EXPECT_EQ(::write(door, "go\n", 3), 3);
    for (auto& thread : threads) {
        thread.join();
    }
    ::close(door);
    EXPECT_EQ(ffmpeg.decoders(), QSet<QString>{QStringLiteral("fakecodec")});
    EXPECT_EQ(ffmpeg.encoders(), QSet<QString>{QStringLiteral("fakecodec")});
    for (const auto& answer : answers) {
        EXPECT_EQ(answer, QSet<QString>{QStringLiteral("fakecodec")});
    }
    QFile calls(QFile::decodeName(log));
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    // Six calls in all, five for encoders and one for decoders, leave two lines. The four threads
    // shared one process, and the later encoders() call was answered from the stored list.
    EXPECT_EQ(calls.readAll(), "-encoders\n-decoders\n");
}

TEST(FfmpegServiceListing, AbandonedListingsEndAtOnceAndLaterOnesNeverStart) {
    TempFolder folder;
    const QByteArray log = QFile::encodeName(folder.filePath(QStringLiteral("calls")));
    const QByteArray started = QFile::encodeName(folder.filePath(QStringLiteral("started")));
    // A listing that would take a minute, as on a machine too busy to answer.
    const QString fake = writeScript(
        folder, QStringLiteral("ffmpeg"),
        "printf '%s\\n' \"$2\" >> '" + log + "'\ntouch '" + started + "'\nexec sleep 60\n");
    FfmpegService ffmpeg(fake);
    std::atomic<bool> ended = false;
    std::atomic<bool> failed = false;
    std::thread warmUp([&] {
        // The exception has to be caught inside the thread, as one that leaves a thread's function
        // ends the program. The failed flag is set before the ended flag, so whoever sees the end
        // also sees the outcome.
        try {
            ffmpeg.encoders();
        } catch (const ConversionException&) {
            failed = true;
        }
        ended = true;
    });
    // The answer is kept and asserted only after the join: a failed ASSERT returns from the test
    // at once, and the thread would then be destroyed while still joinable.
    const bool listing = processEventsUntil([&] { return QFileInfo::exists(started); });
    ffmpeg.abandonListings();
    // Generous: a listing that were left to run would take a minute.
    const bool endedEarly = processEventsUntil([&] { return ended.load(); }, 30000);
    // A fallback for a listing that ignored abandonListings(), so that the join need not wait out
    // the sleep.
    if (!endedEarly) {
        ffmpeg.cancelAll();
    }
    warmUp.join();
    ASSERT_TRUE(listing);
    EXPECT_TRUE(endedEarly);
    EXPECT_TRUE(failed);
    // The throw alone would not show that no process was started; the log below does, as it still
    // holds just the encoder line.
    EXPECT_THROW(ffmpeg.decoders(), ConversionException);
    QFile calls(QFile::decodeName(log));
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    EXPECT_EQ(calls.readAll(), "-encoders\n");
}

// ---- Probes of real files ------------------------------------------------------------------

class FfmpegServiceProbeFiles : public testing::Test {
protected:
    // The test framework builds a new fixture object for each test, so files and service state do
    // not carry over from one to the next.
    TempFolder folder;
    FfmpegService ffmpeg;
};

TEST_F(FfmpegServiceProbeFiles, ReadsDurationAndDisplayedSize) {
    const QString landscape =
        MediaClips::makeVideo(folder.filePath(QStringLiteral("landscape.mp4")), {.seconds = 2});
    MediaClips::VideoClip phone{.seconds = 1, .width = 320, .height = 240};
    // The picture is stored as 320x240 and marked with a quarter turn, so the size expected
    // further down is 240x320.
    phone.rotation = 90;
    const QString portrait =
        MediaClips::makeVideo(folder.filePath(QStringLiteral("portrait.mp4")), phone);
    const QString audio = MediaClips::makeAudio(folder.filePath(QStringLiteral("tone.wav")), 2);
    // The name promises a video but the 4096 equal bytes hold no container, so the probe has to
    // judge by content and give no value.
    const QString damaged = folder.write(QStringLiteral("damaged.mp4"), QByteArray(4096, 'z'));

    const auto duration = ffmpeg.probeDuration(landscape);
    ASSERT_TRUE(duration.has_value());
    // The length of an encoded video may be off by a fraction of a frame or so, hence the margin
    // of 0.05 s; the wav file is checked for exactly 2 s.
    EXPECT_NEAR(toSeconds(*duration), 2.0, 0.05);
    EXPECT_EQ(ffmpeg.probeDuration(audio), Duration(2s));
    EXPECT_EQ(ffmpeg.probeDimensions(landscape), QSize(320, 240));
    EXPECT_EQ(ffmpeg.probeDimensions(portrait), QSize(240, 320));
    EXPECT_EQ(ffmpeg.probeDimensions(audio), std::nullopt);
    EXPECT_EQ(ffmpeg.probeDuration(damaged), std::nullopt);
    EXPECT_EQ(ffmpeg.probeDimensions(damaged), std::nullopt);
    EXPECT_EQ(ffmpeg.probeDuration(folder.filePath(QStringLiteral("missing.mp4"))), std::nullopt);
}

TEST_F(FfmpegServiceProbeFiles, NamesThatLookLikeOptionsOrProtocolsAreJustFiles) {
    const QString clip =
        MediaClips::makeVideo(folder.filePath(QStringLiteral("clip.mp4")), {.seconds = 1});
    // Relative names, as a command line hands them over: read as they are, each would be an
    // option or a protocol to the engine.
    const MediaClips::CurrentDirectory inFolder(folder.path());
    for (const char* name : {"-y.mp4", "concat:a|b.mp4", "http:x.mp4"}) {
        SCOPED_TRACE(name);
        // The copy is made through the full path, and the probe then gets the bare name. The right
        // size shows that the name was opened as a file.
        ASSERT_TRUE(QFile::copy(clip, folder.filePath(QString::fromUtf8(name))));
        EXPECT_EQ(ffmpeg.probeDimensions(QString::fromUtf8(name)), QSize(320, 240));
    }
}

}  // namespace
