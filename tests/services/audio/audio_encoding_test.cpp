/*
 * Checks the FFmpeg arguments that AudioEncoding builds from an output id and the audio options,
 * by comparing whole lists without running FFmpeg. The codec arguments, the filter arguments and
 * the reported bit rate are tested separately. Since the lists are compared item by item, their
 * order counts as well as their content.
 */
#include "services/audio/audio_encoding.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"
#include "utils/conversion_exception.h"

namespace {

using P = AudioQualityPreset;

// Leaves the other options at their defaults, so a case differs from the default in its preset
// alone.
AudioOptions withPreset(P preset) {
    AudioOptions options;
    options.preset = preset;
    return options;
}

TEST(AudioEncoding, CodecArgumentsForEveryOutputAndPreset) {
    // The original preset has no single meaning: MP3 switches to variable quality 0, AAC uses 256k
    // and Opus 192k, which is less than its 256k for high. WAV gets the same arguments for low and
    // original.
    struct Case {
        const char* output;
        P preset;
        QStringList arguments;
    };
    const Case cases[] = {
        {"mp3", P::low, {"-c:a", "libmp3lame", "-b:a", "96k"}},
        {"mp3", P::medium, {"-c:a", "libmp3lame", "-b:a", "160k"}},
        {"mp3", P::high, {"-c:a", "libmp3lame", "-b:a", "256k"}},
        {"mp3", P::original, {"-c:a", "libmp3lame", "-q:a", "0"}},
        {"m4a", P::low, {"-c:a", "aac", "-b:a", "96k", "-movflags", "+faststart"}},
        {"m4a", P::original, {"-c:a", "aac", "-b:a", "256k", "-movflags", "+faststart"}},
        {"aac", P::medium, {"-c:a", "aac", "-b:a", "160k", "-f", "adts"}},
        {"aac", P::original, {"-c:a", "aac", "-b:a", "256k", "-f", "adts"}},
        {"wav", P::low, {"-c:a", "pcm_s16le"}},
        {"wav", P::original, {"-c:a", "pcm_s16le"}},
        {"flac", P::high, {"-c:a", "flac", "-compression_level", "5"}},
        {"ogg", P::low, {"-c:a", "libvorbis", "-q:a", "2"}},
        {"ogg", P::medium, {"-c:a", "libvorbis", "-q:a", "5"}},
        {"ogg", P::high, {"-c:a", "libvorbis", "-q:a", "8"}},
        {"ogg", P::original, {"-c:a", "libvorbis", "-q:a", "10"}},
        {"opus", P::low, {"-c:a", "libopus", "-b:a", "96k"}},
        {"opus", P::high, {"-c:a", "libopus", "-b:a", "256k"}},
        {"opus", P::original, {"-c:a", "libopus", "-b:a", "192k"}},
    };
    for (const auto& c : cases) {
        // The trace names the output and preset, as the cases share one assertion.
        SCOPED_TRACE(testing::Message() << c.output << " " << name(c.preset).toStdString());
        EXPECT_EQ(
            AudioEncoding::codecArguments(QString::fromLatin1(c.output), withPreset(c.preset)),
            c.arguments);
    }
}

TEST(AudioEncoding, OtherOutputsCannotBeEncodedAsAudio) {
    // "MP3" is here because ids are case-sensitive. An unknown id throws instead of returning an
    // empty list.
    for (const char* output : {"mp4", "gif", "", "MP3"}) {
        SCOPED_TRACE(output);
        try {
            AudioEncoding::codecArguments(QString::fromLatin1(output), AudioOptions{});
            ADD_FAILURE() << "no exception";
        } catch (const ConversionException& e) {
            EXPECT_EQ(e.message(), "Audio cannot be converted to this format.");
            EXPECT_EQ(e.hint(), std::nullopt);
        }
    }
}

// The filter comes before -ar, and each part appears only when its option is set. Default options
// add no arguments.
TEST(AudioEncoding, FiltersNormaliseThenResample) {
    AudioOptions both;
    both.normalizeVolume = true;
    both.sampleRate = 48000;
    AudioOptions rateOnly;
    rateOnly.sampleRate = 22050;
    AudioOptions loudnessOnly;
    loudnessOnly.normalizeVolume = true;

    EXPECT_EQ(AudioEncoding::filterArguments(AudioOptions{}), QStringList{});
    EXPECT_EQ(AudioEncoding::filterArguments(both),
              (QStringList{"-af", "loudnorm=I=-16:TP=-1.5:LRA=11", "-ar", "48000"}));
    EXPECT_EQ(AudioEncoding::filterArguments(rateOnly), (QStringList{"-ar", "22050"}));
    EXPECT_EQ(AudioEncoding::filterArguments(loudnessOnly),
              (QStringList{"-af", "loudnorm=I=-16:TP=-1.5:LRA=11"}));
}

TEST(AudioEncoding, LosslessOutputsHaveNoBitrate) {
    EXPECT_EQ(AudioEncoding::effectiveKbps(QStringLiteral("wav"), withPreset(P::low)),
              std::nullopt);
    EXPECT_EQ(AudioEncoding::effectiveKbps(QStringLiteral("flac"), withPreset(P::high)),
              std::nullopt);
    // Vorbis is encoded with a quality value (5 for medium), yet the preset's nominal 160 kbps is
    // reported. MP3 with the original preset has no fixed rate, so it gives no value.
    EXPECT_EQ(AudioEncoding::effectiveKbps(QStringLiteral("ogg"), withPreset(P::medium)), 160);
    EXPECT_EQ(AudioEncoding::effectiveKbps(QStringLiteral("mp3"), withPreset(P::original)),
              std::nullopt);
}

}  // namespace
