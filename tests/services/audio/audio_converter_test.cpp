/*
 * Runs real conversions through AudioConverter and FFmpeg and probes the written files for codec,
 * sample rate, length and cover art. A generated three-second tone is the usual input, shared by a
 * whole suite, while each test gets its own output folder, temporary folder, engine and converter.
 * The fixture's request() ties these together, and the tests then look at the result's paths and
 * warnings, at the probe and at what is left in the output folder. Failures are provoked too:
 * damaged input, cancellation, an unsupported output and a missing engine.
 */
#include "services/audio/audio_converter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "services/media_engine/ffmpeg_service.h"
#include "support/media_clips.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "utils/conversion_exception.h"

namespace {

using P = AudioQualityPreset;

// GoogleTest makes a new fixture object for each test, so the output folder starts empty. The
// checks on the exact folder contents depend on that.
class AudioConverterTest : public testing::Test {
protected:
    // Runs once per suite, and the parameterised suite derived from this class counts as a suite
    // of its own. The tone is therefore made anew for it, after the other suite's teardown or
    // before its setup.
    static void SetUpTestSuite() {
        sources_ = new TempFolder;
        tone_ = MediaClips::makeAudio(sources_->filePath(QStringLiteral("tone.wav")), 3);
    }
    static void TearDownTestSuite() {
        delete sources_;
        sources_ = nullptr;
    }

    // The output file takes the input's base name and goes to this test's output folder: tone.wav
    // converted to ogg asks for tone.ogg. Without explicit options the default audio options
    // apply.
    ConversionRequest request(const QString& input, const QString& outputId,
                              const ConversionOptions& options = AudioOptions{}) {
        return MediaClips::requestFor(input, outputId, options, output.path(), temp.path());
    }

    static TempFolder* sources_;
    static QString tone_;
    TempFolder output;
    TempFolder temp;
    FfmpegService ffmpeg;
    // Must stay below ffmpeg: members are built in the order they are declared, and the converter
    // is given that engine.
    AudioConverter converter{ffmpeg};
};

TempFolder* AudioConverterTest::sources_ = nullptr;
QString AudioConverterTest::tone_;

// One row of the table below: the output id, what the probe must find in the file, and the one
// warning expected with default options.
struct AudioOutput {
    const char* id;
    const char* codec;
    int sampleRate;
    const char* losslessWarning;  // nullptr for lossy outputs
};

class AudioConverterOutputs : public AudioConverterTest,
                              public testing::WithParamInterface<AudioOutput> {};

TEST_P(AudioConverterOutputs, ConvertsTheToneWithTheRightCodecAndLength) {
    const AudioOutput& expected = GetParam();
    ConversionRequest job = request(tone_, QString::fromLatin1(expected.id));
    std::vector<std::optional<double>> progress;
    // The callback stores every report in a local vector, which outlives the conversion.
    job.onProgress = [&](std::optional<double> p) { progress.push_back(p); };

    const ConversionResult result = converter.convert(job);

    EXPECT_EQ(result.outputPaths, QStringList{job.outputPath});
    EXPECT_EQ(result.outputBytes, QFileInfo(job.outputPath).size());
    EXPECT_GT(result.outputBytes, 0);
    // The folder must hold the finished file and nothing else, so a leftover partial file would
    // fail here.
    EXPECT_EQ(MediaClips::folderEntries(output.path()),
              QStringList{QFileInfo(job.outputPath).fileName()});
    if (expected.losslessWarning != nullptr) {
        EXPECT_EQ(result.warnings, QStringList{QString::fromUtf8(expected.losslessWarning)});
    } else {
        EXPECT_EQ(result.warnings, QStringList{});
    }
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0);

    const auto info = MediaClips::probe(job.outputPath);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->audioCodec, expected.codec);
    EXPECT_EQ(info->videoCodec, "");
    EXPECT_EQ(info->sampleRate, expected.sampleRate);
    // Lossy codecs work in whole frames and may add padding, so the length is compared with a
    // tolerance.
    EXPECT_NEAR(info->duration, 3.0, 0.1);
}

// The rates are the tone's own 44.1 kHz except for Opus. m4a and aac share a codec and differ in
// the container. The last argument names each test after its id, so ids must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryOutput, AudioConverterOutputs,
    testing::Values(AudioOutput{"mp3", "mp3", 44100, nullptr},
                    AudioOutput{"m4a", "aac", 44100, nullptr},
                    AudioOutput{"aac", "aac", 44100, nullptr},
                    AudioOutput{"wav", "pcm_s16le", 44100,
                                "WAV is lossless, so the quality preset was not applied."},
                    AudioOutput{"flac", "flac", 44100,
                                "FLAC is lossless, so the quality preset was not applied."},
                    AudioOutput{"ogg", "vorbis", 44100, nullptr},
                    // Opus always decodes at 48 kHz.
                    AudioOutput{"opus", "opus", 48000, nullptr}),
    [](const auto& info) { return std::string(info.param.id); });

// The counterpart of the WAV row above: the same conversion warns with the default preset, but the
// original preset asks for no quality reduction, so there is nothing to report.
TEST_F(AudioConverterTest, LosslessOutputWithTheOriginalPresetHasNoWarning) {
    AudioOptions original;
    original.preset = P::original;
    const ConversionResult result =
        converter.convert(request(tone_, QStringLiteral("wav"), original));
    EXPECT_EQ(result.warnings, QStringList{});
}

TEST_F(AudioConverterTest, OptionsOfAnotherKindFallBackToTheDefaultAudioOptions) {
    // Low is chosen because it differs from the audio default. If the video's preset leaked
    // through, the bit rate would come out lower than the one expected below.
    VideoOptions video;
    video.preset = P::low;
    const ConversionResult result = converter.convert(request(tone_, QStringLiteral("mp3"), video));
    const auto info = MediaClips::probe(result.primaryPath());
    ASSERT_TRUE(info.has_value());
    // The default audio preset is high: 256 kbps, not the video's low preset.
    EXPECT_EQ(info->audioBitRate, 256000);
}

// Sets all three options at once, so that none of them cancels another: 48 kHz instead of the
// tone's 44.1, and 160 kbps from the medium preset.
TEST_F(AudioConverterTest, ResamplesAndNormalisesWhenAsked) {
    AudioOptions options;
    options.sampleRate = 48000;
    options.normalizeVolume = true;
    options.preset = P::medium;
    const ConversionResult result =
        converter.convert(request(tone_, QStringLiteral("mp3"), options));
    const auto info = MediaClips::probe(result.primaryPath());
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->sampleRate, 48000);
    EXPECT_EQ(info->audioBitRate, 160000);
    EXPECT_NEAR(info->duration, 3.0, 0.1);
}

// FFmpeg's loudnorm filter can raise the sample rate to 192 kHz and works on floating-point
// samples. Without a requested rate, the output must still come back to the source's rate, and
// FLAC to 16 bits. AAC is expected as fltp, because FFmpeg handles it as planar floating point.
TEST_F(AudioConverterTest, LoudnessKeepsTheSourcesRateAndDepth) {
    // The "Loudness Normalized Audio" preset without its rate: the source's 44.1 kHz stays.
    AudioOptions loudness;
    loudness.normalizeVolume = true;
    struct Case {
        const char* output;
        const char* sampleFormat;
    };
    for (const Case& c : {Case{"wav", "s16"}, Case{"flac", "s16"}, Case{"m4a", "fltp"}}) {
        SCOPED_TRACE(c.output);
        const ConversionResult result =
            converter.convert(request(tone_, QString::fromLatin1(c.output), loudness));
        const auto info = MediaClips::probe(result.primaryPath());
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->sampleRate, 44100);
        EXPECT_EQ(info->sampleFormat, c.sampleFormat);
        EXPECT_NEAR(info->duration, 3.0, 0.1);
    }
}

TEST_F(AudioConverterTest, OpusTakesTheNearestRateItHasAndSaysSo) {
    const QString note =
        QStringLiteral("Opus always uses 48 kHz, so the sample rate was set to 48 kHz.");
    // The noted column separates a rate that had to be changed from one that was accepted: 22050,
    // 44100 and 96000 bring the note, 16000 does not. Normalising without a requested rate brings
    // none either, since the user chose nothing that was overruled.
    struct Case {
        std::optional<int> sampleRate;
        bool normalize;
        bool noted;
    };
    const Case cases[] = {
        {44100, true, true},  // the "Podcast Voice" preset
        {22050, false, true},        {96000, false, true},
        {16000, false, false},  // a rate Opus has
        {std::nullopt, true, false},
    };
    for (const Case& c : cases) {
        // A case without a requested rate shows up as 0 in the trace.
        SCOPED_TRACE(c.sampleRate.value_or(0));
        AudioOptions options;
        options.preset = P::medium;
        options.sampleRate = c.sampleRate;
        options.normalizeVolume = c.normalize;
        const ConversionResult result =
            converter.convert(request(tone_, QStringLiteral("opus"), options));
        const auto info = MediaClips::probe(result.primaryPath());
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->audioCodec, "opus");
        EXPECT_EQ(result.warnings, c.noted ? QStringList{note} : QStringList{});
        // Opus files always announce 48 kHz; what matters is that the encoder accepted it.
        EXPECT_EQ(info->sampleRate, 48000);
        // Frees the name, so the next case writes tone.opus again instead of a numbered file.
        QFile::remove(result.primaryPath());
    }
}

// Reports that the length of every file is unknown; the runs are real.
class FfmpegWithoutDurations : public FfmpegService {
public:
    // The one behaviour replaced. An empty optional means "not known", which is different from a
    // length of zero.
    std::optional<Duration> probeDuration(const QString&) override { return std::nullopt; }
};

TEST_F(AudioConverterTest, CoverArtIsKeptWhereTheOutputCanHoldIt) {
    // A song as tagging tools write it: an MP3 whose ID3 tag carries a JPEG front cover.
    const QString song = sources_->filePath(QStringLiteral("song.mp3"));
    QString error;
    // Input 0 is a sine tone and input 1 a test picture. The maps take the sound from the first
    // and a single frame from the second, and the attached_pic disposition marks that frame as a
    // cover instead of a film track.
    ASSERT_TRUE(MediaClips::runFfmpeg({"-f",
                                       "lavfi",
                                       "-i",
                                       "sine=frequency=440:duration=3",
                                       "-f",
                                       "lavfi",
                                       "-i",
                                       "testsrc2=size=300x300:rate=1:duration=1",
                                       "-map",
                                       "0:a",
                                       "-map",
                                       "1:v",
                                       "-frames:v",
                                       "1",
                                       "-c:a",
                                       "libmp3lame",
                                       "-c:v",
                                       "mjpeg",
                                       "-disposition:v",
                                       "attached_pic",
                                       "-metadata:s:v",
                                       "comment=Cover (front)",
                                       song},
                                      &error))
        << error.toStdString();
    // Makes sure the source really has a cover. Otherwise the cases that expect it to be dropped
    // would prove nothing.
    ASSERT_TRUE(MediaClips::probe(song).value_or(MediaClips::MediaInfo{}).hasCoverArt);

    // The pointer serves twice: null means the cover must be in the output and no warning is
    // given, and a text means the cover must be gone and this is the only warning.
    struct Case {
        const char* output;
        const char* droppedNote;  // nullptr when the cover is kept
    };
    const Case cases[] = {
        {"mp3", nullptr},
        {"m4a", nullptr},
        {"flac", nullptr},
        {"ogg", "OGG (Vorbis) files cannot hold cover art, so the cover art was left out."},
        {"opus", "Opus files cannot hold cover art, so the cover art was left out."},
        {"wav", "WAV files cannot hold cover art, so the cover art was left out."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        AudioOptions options;
        options.preset = P::original;  // no lossless-preset note to get in the way
        // Each case gets a folder of its own, which is why requestFor is called directly instead
        // of the fixture's request().
        TempFolder folder;
        const ConversionRequest job = MediaClips::requestFor(song, QString::fromLatin1(c.output),
                                                             options, folder.path(), temp.path());
        const ConversionResult result = converter.convert(job);
        const auto info = MediaClips::probe(job.outputPath);
        ASSERT_TRUE(info.has_value());
        EXPECT_NEAR(info->duration, 3.0, 0.15);
        EXPECT_EQ(info->hasCoverArt, c.droppedNote == nullptr);
        EXPECT_EQ(info->videoCodec, "");  // the picture is cover art, never a video track
        EXPECT_EQ(result.warnings, c.droppedNote == nullptr
                                       ? QStringList{}
                                       : QStringList{QString::fromUtf8(c.droppedNote)});
    }
}

TEST_F(AudioConverterTest, AnUnknownLengthStillConvertsWithProgressUnknownUntilTheEnd) {
    // Must be declared before the converter that uses it, so that it is destroyed after it.
    FfmpegWithoutDurations blind;
    AudioConverter blindConverter(blind);
    ConversionRequest job = request(tone_, QStringLiteral("flac"));
    std::vector<std::optional<double>> progress;
    job.onProgress = [&](std::optional<double> p) { progress.push_back(p); };

    blindConverter.convert(job);

    // At least one report with unknown progress and the final 1.0.
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.back(), 1.0);
    // Removes the closing 1.0, even if it was reported more than once. What remains must exist and
    // be unknown throughout: {nullopt, nullopt, 1.0} passes, while {0.5, 1.0} fails on the 0.5.
    while (!progress.empty() && progress.back() == 1.0) {
        progress.pop_back();
    }
    ASSERT_FALSE(progress.empty());
    for (const auto& p : progress) {
        EXPECT_EQ(p, std::nullopt);
    }
}

TEST_F(AudioConverterTest, NamesThatLookLikeOptionsOrProtocolsConvert) {
    // Relative names, as a command line hands them over.
    const MediaClips::CurrentDirectory inFolder(sources_->path());
    // "-y.wav" starts like FFmpeg's option to overwrite files, and "concat:" and "http:" are
    // protocol prefixes FFmpeg would otherwise act on. All three must be treated as plain file
    // names.
    for (const char* name : {"-y.wav", "concat:a|b.wav", "http:x.wav"}) {
        SCOPED_TRACE(name);
        // QFile::copy refuses to overwrite and returns false, so each name must be new in the
        // shared source folder.
        ASSERT_TRUE(QFile::copy(tone_, sources_->filePath(QString::fromUtf8(name))));
        const ConversionRequest job = request(QString::fromUtf8(name), QStringLiteral("mp3"));
        const ConversionResult result = converter.convert(job);
        const auto info = MediaClips::probe(result.primaryPath());
        ASSERT_TRUE(info.has_value());
        EXPECT_NEAR(info->duration, 3.0, 0.1);
    }
}

TEST_F(AudioConverterTest, AnExistingFileIsNeverReplaced) {
    const ConversionRequest job = request(tone_, QStringLiteral("ogg"));
    // Written after the request was made, so the requested path is taken only by the time
    // convert() runs. The converter then moves on to "tone (1).ogg", while job.outputPath still
    // names the existing file that is read back below.
    output.write(QStringLiteral("tone.ogg"), "keep me");
    const ConversionResult result = converter.convert(job);
    EXPECT_EQ(result.outputPaths, QStringList{output.filePath(QStringLiteral("tone (1).ogg"))});
    QFile kept(job.outputPath);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep me");
}

TEST_F(AudioConverterTest, ADamagedInputFailsWithTheEnginesReason) {
    // An interrupted download: the second half, with the index, is missing.
    const QString whole = MediaClips::makeAudio(sources_->filePath(QStringLiteral("whole.m4a")), 3);
    QFile source(whole);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // Only the first half of the bytes is copied. The index of this file is at its end, so it is
    // lost, and FFmpeg reports "moov atom not found".
    const QString damaged =
        sources_->write(QStringLiteral("damaged.m4a"), source.read(source.size() / 2));

    // Keeps a copy of the exception, so it can be examined after the capture of standard output
    // has ended.
    std::optional<ConversionException> failure;
    testing::internal::CaptureStdout();  // the diagnostic entry
    try {
        converter.convert(request(damaged, QStringLiteral("wav")));
    } catch (const ConversionException& e) {
        failure = e;
    }
    // Ends the capture before any assertion, since a fatal one would return from the test with
    // standard output still redirected.
    const std::string diagnostic = testing::internal::GetCapturedStdout();

    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->message(),
              QStringLiteral("%1: Invalid data found when processing input").arg(damaged));
    EXPECT_EQ(failure->hint(), "The file may be damaged or use an unsupported codec.");
    // rfind with position 0 can match only at the very start, so this checks that the output
    // begins with this line.
    EXPECT_EQ(diagnostic.rfind("Ferrowick: ffmpeg failed (exit 1)\n", 0), 0u) << diagnostic;
    EXPECT_NE(diagnostic.find("moov atom not found"), std::string::npos) << diagnostic;
    EXPECT_EQ(MediaClips::folderEntries(output.path()), QStringList{});
}

TEST_F(AudioConverterTest, ACancelledRequestWritesNothing) {
    ConversionRequest job = request(tone_, QStringLiteral("mp3"));
    // Cancelled before the conversion starts, so the converter has to notice the token by itself.
    // It answers with an exception of its own type and leaves no file behind.
    job.cancelToken.cancel();
    EXPECT_THROW(converter.convert(job), ConversionCancelledException);
    EXPECT_EQ(MediaClips::folderEntries(output.path()), QStringList{});
}

TEST_F(AudioConverterTest, OnlyAudioOutputsAreSupported) {
    for (const char* id : {"mp3", "wav", "m4a", "aac", "flac", "ogg", "opus"}) {
        EXPECT_TRUE(converter.supports(QString::fromLatin1(id))) << id;
    }
    // The ids must match exactly: "oga", although a known audio extension, and the empty string
    // are refused as well as video and picture outputs.
    for (const char* id : {"mp4", "gif", "jpg", "oga", ""}) {
        EXPECT_FALSE(converter.supports(QString::fromLatin1(id))) << id;
    }
    EXPECT_EQ(converter.kind(), MediaKind::audio);
    try {
        // convert() must refuse the output itself, even when the caller did not ask supports()
        // first. FAIL() returns from the test and throws nothing the catch below could take.
        converter.convert(request(tone_, QStringLiteral("mp4")));
        FAIL() << "no exception";
    } catch (const ConversionException& e) {
        EXPECT_EQ(e.message(), "Audio cannot be converted to this format.");
    }
}

TEST_F(AudioConverterTest, WithoutTheEngineTheUserIsAskedToInstallIt) {
    // Both paths name files that do not exist. They lie in the output folder, which therefore
    // stays empty, as the last check requires.
    FfmpegService missing(output.filePath(QStringLiteral("no-ffmpeg")),
                          output.filePath(QStringLiteral("no-ffprobe")));
    AudioConverter broken(missing);
    try {
        broken.convert(request(tone_, QStringLiteral("mp3")));
        FAIL() << "no exception";
    } catch (const ConversionException& e) {
        // The displayed text joins the message and the hint with a line break.
        EXPECT_EQ(e.displayMessage(),
                  "The conversion engine could not run.\nInstall FFmpeg, then try again.");
    }
    EXPECT_EQ(MediaClips::folderEntries(output.path()), QStringList{});
}

}  // namespace
