/*
 * Pins down the order in which the three image engines are tried, first per format for reading and
 * writing, then for a whole conversion, and last for a conversion with edits. Each engine list is
 * flattened into a comma-joined string, so one comparison checks both membership and order. The
 * conversion order starts from the output's encode order and keeps the engines that can also
 * decode the input. ImageConverter::planFor then narrows that list further when the options hold
 * an edit or a stretch.
 */
#include "services/image/engine_router.h"

#include <gtest/gtest.h>

#include "services/image/image_converter.h"
#include "support/qt_printers.h"

namespace {

// An empty list gives an empty string, which is how the tests below state that no engine is left.
QString names(const QList<ImageEngine>& engines) {
    QStringList parts;
    for (const ImageEngine engine : engines) {
        parts << name(engine);
    }
    return parts.join(',');
}

TEST(EngineRouter, DecodeAndEncodeOrders) {
    const std::pair<const char*, const char*> decode[] = {
        {"heic", "builtin,native,ffmpeg"}, {"avif", "builtin,ffmpeg,native"},
        {"gif", "builtin,ffmpeg"},         {"tiff", "builtin,ffmpeg"},
        {"bmp", "builtin,ffmpeg"},         {"jpg", "builtin,native,ffmpeg"},
        {"png", "builtin,native,ffmpeg"},  {"webp", "builtin,native,ffmpeg"},
    };
    for (const auto& [id, expected] : decode) {
        EXPECT_EQ(names(EngineRouter::decodeOrderFor(id)), expected) << id;
    }
    const std::pair<const char*, const char*> encode[] = {
        {"jpg", "native,builtin,ffmpeg"},  {"png", "native,builtin,ffmpeg"},
        {"webp", "native,ffmpeg"},         {"heic", "native"},
        {"avif", "native,builtin,ffmpeg"}, {"bmp", "builtin,ffmpeg"},
        {"tiff", "builtin,ffmpeg"},        {"gif", "builtin,ffmpeg"},
    };
    for (const auto& [id, expected] : encode) {
        EXPECT_EQ(names(EngineRouter::encodeOrderFor(id)), expected) << id;
    }
}

TEST(EngineRouter, ConversionOrderKeepsEnginesThatReadAndWrite) {
    // The expected text follows the encode order of the output, not the decode order of the input.
    // For gif to webp, the encode order "native,ffmpeg" loses native because GIF decoding lists
    // only builtin and ffmpeg, so "ffmpeg" remains.
    const struct {
        const char* input;
        const char* output;
        const char* expected;
    } cases[] = {
        {"jpg", "png", "native,builtin,ffmpeg"},
        {"heic", "png", "native,builtin,ffmpeg"},
        {"avif", "jpg", "native,builtin,ffmpeg"},
        {"heic", "tiff", "builtin,ffmpeg"},
        {"gif", "webp", "ffmpeg"},
        {"bmp", "heic", "native"},  // no engine does both: the whole encode order
        {"png", "avif", "native,builtin,ffmpeg"},
        {"avif", "avif", "native,builtin,ffmpeg"},
        {"tiff", "bmp", "builtin,ffmpeg"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names(EngineRouter::orderFor(c.input, c.output)), c.expected)
            << c.input << " → " << c.output;
    }
}

TEST(EngineRouter, BuiltinDecoderReadsTheAcceptedPicturesItDecodes) {
    for (const char* id : {"jpg", "png", "bmp", "gif", "tiff", "webp"}) {
        EXPECT_TRUE(EngineRouter::builtinDecoderHandles(id)) << id;
    }
    // Formats no intake ever accepts have no say here, whatever libvips could read; HEIC and
    // AVIF depend on libheif being installed, which is asked of the library itself.
    for (const char* id : {"heic", "avif", "pdf", "ico", "tga", "qoi", "psd", "pvr"}) {
        EXPECT_FALSE(EngineRouter::builtinDecoderHandles(id)) << id;
    }
}

TEST(EngineRouter, EditsAndStretchesLeaveTheDesktopCodecOut) {
    // The stretch differs from the boxed size only in keepAspectRatio, so the pair shows that it
    // is the distortion, not the resize, that drops the native engine.
    const ImageOptions plain;
    const ImageOptions cropped = plain.copyWith({.crop = ImageCrop{0, 0, 0.5, 0.5}});
    const ImageOptions stretched = plain.copyWith(
        {.resizeMode = ResizeMode::dimensions, .width = 100, .keepAspectRatio = false});
    const ImageOptions boxed = stretched.copyWith({.keepAspectRatio = true});
    EXPECT_EQ(names(ImageConverter::planFor("jpg", "png", plain)), "native,builtin,ffmpeg");
    EXPECT_EQ(names(ImageConverter::planFor("jpg", "png", cropped)), "builtin,ffmpeg");
    EXPECT_EQ(names(ImageConverter::planFor("jpg", "png", stretched)), "builtin,ffmpeg");
    EXPECT_EQ(names(ImageConverter::planFor("jpg", "png", boxed)), "native,builtin,ffmpeg");
    EXPECT_EQ(names(ImageConverter::planFor("heic", "png", plain)), "native,builtin,ffmpeg");
    EXPECT_EQ(names(ImageConverter::planFor("heic", "png", cropped)), "builtin,ffmpeg");
    EXPECT_EQ(names(ImageConverter::planFor("heic", "avif", cropped)), "builtin,ffmpeg");
    // HEIC is written by the native engine alone, and a rotation removes that engine, so the plan
    // is empty. This differs from bmp to heic without edits, where an empty overlap falls back to
    // the whole encode order.
    EXPECT_EQ(names(ImageConverter::planFor("png", "heic", plain.rotatedBy(90))), "");
    EXPECT_EQ(names(ImageConverter::planFor("jpg", "webp", plain.copyWith({.flipVertical = true}))),
              "ffmpeg");
}

}  // namespace
