/*
 * Checks the ffmpeg command-line pieces for writing still pictures as pure lists of strings;
 * ffmpeg itself is not run. One quality number from 1 to 100 is turned into each encoder's own
 * scale, and those results reappear in the codec arguments. A separate list limits the output to
 * one picture. Values outside the range are clamped, while an output format without an encoder
 * ends in an exception.
 */
#include "services/image/image_ffmpeg_arguments.h"

#include <gtest/gtest.h>

#include "services/image/image_encoding.h"
#include "support/qt_printers.h"
#include "utils/conversion_exception.h"

namespace {

// The JPEG and AVIF scales run backwards, so a lower number means a better picture. The values fit
// a straight line: quality 50 gives 31 - 49 * 29 / 99 = 16.65, rounded to 17. Qualities 0 and -20
// act as 1, and 150 acts as 100.
TEST(ImageQuality, MappingsPerEngine) {
    const struct {
        int quality;
        int jpegScale;
        int avifCrf;
        int saverQuality;
    } cases[] = {
        {100, 2, 8, 100}, {85, 6, 16, 85},  {1, 31, 63, 1},   {50, 17, 36, 50},
        {0, 31, 63, 1},   {-20, 31, 63, 1}, {150, 2, 8, 100}, {75, 9, 22, 75},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ImageFfmpegArguments::jpegScale(c.quality), c.jpegScale) << c.quality;
        EXPECT_EQ(ImageFfmpegArguments::avifCrf(c.quality), c.avifCrf) << c.quality;
        EXPECT_EQ(ImageEncoding::saverQuality(c.quality), c.saverQuality) << c.quality;
    }
}

// The 6 for jpg and the 16 for avif are the mapped values of quality 85 from the table above.
TEST(ImageFfmpegArguments, CodecArgumentsPerOutput) {
    const struct {
        const char* output;
        int quality;
        QStringList expected;
    } cases[] = {
        {"jpg", 85, {"-c:v", "mjpeg", "-q:v", "6"}},
        {"png", 85, {"-c:v", "png", "-compression_level", "6"}},
        {"webp", 70, {"-c:v", "libwebp", "-quality", "70"}},
        {"webp", 300, {"-c:v", "libwebp", "-quality", "100"}},
        {"bmp", 85, {"-c:v", "bmp"}},
        {"tiff", 85, {"-c:v", "tiff", "-compression_algo", "lzw"}},
        {"gif", 85, {"-c:v", "gif", "-loop", "0"}},
        {"avif",
         85,
         {"-c:v", "libaom-av1", "-crf", "16", "-b:v", "0", "-still-picture", "1", "-f", "avif"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ImageFfmpegArguments::codecArguments(c.output, c.quality), c.expected)
            << c.output;
    }
    try {
        ImageFfmpegArguments::codecArguments("heic", 85);
        // Reached only if nothing was thrown; without it a missing exception would pass unnoticed.
        ADD_FAILURE() << "heic is not written by the media engine";
    } catch (const UnsupportedFormatException& error) {
        EXPECT_EQ(error.message(), "The conversion engine cannot write this format.");
        EXPECT_FALSE(error.hint().has_value());
    }
}

// With -update 1 the image muxer takes the file name literally, so a "%d" in it is not read as a
// number pattern.
TEST(ImageFfmpegArguments, OnePictureUnderExactlyTheGivenName) {
    EXPECT_EQ(ImageFfmpegArguments::singlePictureArguments("png"),
              QStringList({"-frames:v", "1", "-update", "1"}));
    EXPECT_EQ(ImageFfmpegArguments::singlePictureArguments("jpg"),
              QStringList({"-frames:v", "1", "-update", "1"}));
    // These muxers have no "%d" names and no -update option.
    EXPECT_EQ(ImageFfmpegArguments::singlePictureArguments("avif"),
              QStringList({"-frames:v", "1"}));
    EXPECT_EQ(ImageFfmpegArguments::singlePictureArguments("webp"),
              QStringList({"-frames:v", "1"}));
    EXPECT_EQ(ImageFfmpegArguments::singlePictureArguments("gif"), QStringList({"-frames:v", "1"}));
}

}  // namespace
