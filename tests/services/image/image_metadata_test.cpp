// Dropping metadata from pictures and from JPEG and WebP files without touching their
// compressed pictures, and telling sRGB colour profiles from the others.
#include "services/image/image_metadata.h"

#include <gtest/gtest.h>

#include <QFile>

#include "services/image/image_colour_profile.h"
#include "services/image/image_jpeg_metadata.h"
#include "services/image/image_webp_metadata.h"
#include "support/image_fixtures.h"
#include "support/temp_folder.h"

namespace {

using namespace ImageFixtures;

// Gives an empty array when the file cannot be opened, so a missing fixture shows up as a failed
// check further on.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes from the first start-of-scan marker on: the compressed picture itself.
QByteArray scanData(const QByteArray& jpeg) {
    return jpeg.mid(jpeg.indexOf("\xFF\xDA"));
}

// libvips does not copy the buffer, and it decodes pixels only when they are asked for. The byte
// array must therefore outlive the returned image; a temporary is enough only when the value is
// read within the same expression.
vips::VImage headerOf(const QByteArray& jpeg) {
    return vips::VImage::new_from_buffer(jpeg.constData(), size_t(jpeg.size()), "");
}

// Orientation is handed in by the caller and written back as the only camera field that survives.
// Dropping it would show the picture lying on its side, since the pixels themselves are not
// turned.
TEST(ImageJpegMetadata, DropsCameraDataKeepsThePictureAndItsOrientation) {
    TempFolder folder;
    const QString path = saveJpeg(photo(120, 90), folder.filePath("camera.jpg"),
                                  {.orientation = 6, .gps = true, .xmp = true});
    // Some cameras append further data after the end-of-image marker. The extra bytes here must go
    // too, which the check for a closing FF D9 proves.
    const QByteArray original = readAll(path) + QByteArray("trailing second image");
    const auto clean = ImageJpegMetadata::withoutMetadata(original, 6);
    ASSERT_TRUE(clean);
    EXPECT_LT(clean->size(), original.size());
    EXPECT_TRUE(clean->endsWith("\xFF\xD9"));
    // Compared with the file as saved, without the appended text, so the scan has to match byte
    // for byte up to its end marker.
    EXPECT_EQ(scanData(*clean), scanData(readAll(path)));

    const vips::VImage image = headerOf(*clean);
    // A type of 0 is how libvips reports that a field does not exist.
    EXPECT_EQ(image.get_typeof("exif-ifd3-GPSLatitude"), 0u);
    EXPECT_EQ(image.get_typeof("exif-ifd0-Make"), 0u);
    EXPECT_EQ(image.get_typeof(VIPS_META_XMP_NAME), 0u);
    EXPECT_EQ(image.get_int(VIPS_META_ORIENTATION), 6);
    // The stored width stays 120 although orientation 6 shows the picture as 90 wide: the tag is
    // kept, not applied.
    EXPECT_EQ(image.width(), 120);
    // It still decodes to the same pixels.
    EXPECT_EQ(image.avg(), headerOf(readAll(path)).avg());
}

// Orientation 1 is what viewers assume when no tag is there, so no EXIF block has to be written
// for it. The raw bytes are searched as well, which would also catch a block that libvips does not
// parse.
TEST(ImageJpegMetadata, UprightPicturesGetNoExifAtAll) {
    TempFolder folder;
    const QString path = saveJpeg(photo(40, 30), folder.filePath("upright.jpg"), {.gps = true});
    const auto clean = ImageJpegMetadata::withoutMetadata(readAll(path), 1);
    ASSERT_TRUE(clean);
    EXPECT_EQ(headerOf(*clean).get_typeof(VIPS_META_EXIF_NAME), 0u);
    EXPECT_FALSE(clean->contains("Exif"));
}

// Refusal is an empty optional, not a partly cleaned file. The inputs are empty data, another
// format's signature, a JPEG that lost its second half with the end marker, and one cut before its
// picture data begins.
TEST(ImageJpegMetadata, RefusesWhatIsNotAWholeJpeg) {
    TempFolder folder;
    const QByteArray jpeg = readAll(saveJpeg(photo(40, 30), folder.filePath("p.jpg")));
    EXPECT_FALSE(ImageJpegMetadata::withoutMetadata(QByteArray(), 1));
    EXPECT_FALSE(ImageJpegMetadata::withoutMetadata("\x89PNG\r\n\x1a\n", 1));
    EXPECT_FALSE(ImageJpegMetadata::withoutMetadata(jpeg.left(jpeg.size() / 2), 1));
    EXPECT_FALSE(ImageJpegMetadata::withoutMetadata(jpeg.left(40), 1));
}

TEST(ImageColourProfile, TellsSrgbFromOtherProfiles) {
    const vips::VImage pixels = solid(8, 8, {10, 20, 30});
    const auto profileOf = [](const vips::VImage& image) {
        size_t length = 0;
        // The pointer belongs to the image, so the bytes are copied into the array before the
        // lambda returns.
        const void* data = image.get_blob(VIPS_META_ICC_NAME, &length);
        return QByteArray(static_cast<const char*>(data), qsizetype(length));
    };
    // The transform converts the pixels and also embeds the target profile, which is how the test
    // gets images carrying a real ICC blob. Both "srgb" and "p3" are profiles built into libvips.
    const auto tagged = [&](const char* profile) {
        return pixels.icc_transform(profile, vips::VImage::option()->set("input_profile", "srgb"));
    };
    EXPECT_TRUE(ImageColourProfile::isSrgb(profileOf(tagged("srgb"))));
    EXPECT_FALSE(ImageColourProfile::isSrgb(profileOf(tagged("p3"))));
    QFile adobe("/usr/share/color/icc/ghostscript/a98.icc");
    // This profile is present only on machines with Ghostscript's colour files, so the check is
    // skipped elsewhere.
    if (adobe.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(ImageColourProfile::isSrgb(adobe.readAll()));
    }
    // Bytes that are no profile at all do not count as sRGB, yet an image without a profile does
    // not count as having a foreign one. The two functions are therefore not simple opposites.
    EXPECT_FALSE(ImageColourProfile::isSrgb(QByteArray(200, 'x')));
    EXPECT_FALSE(ImageColourProfile::hasNonSrgbProfile(pixels));
    EXPECT_FALSE(ImageColourProfile::hasNonSrgbProfile(tagged("srgb")));
    EXPECT_TRUE(ImageColourProfile::hasNonSrgbProfile(tagged("p3")));
}

TEST(ImageWebpMetadata, DropsMetadataChunksKeepsThePicture) {
    // Setting fields changes the image in place, so the test works on its own copy.
    vips::VImage tagged = photo(64, 48).copy();
    tagged.set("exif-ifd0-Make", "Ferrowick Test Camera");
    tagged.set("exif-ifd3-GPSLatitudeRef", "N");
    tagged = tagged.icc_transform("p3", vips::VImage::option()->set("input_profile", "srgb"));
    VipsBlob* blob = tagged.webpsave_buffer(vips::VImage::option()->set("Q", 80));
    size_t length = 0;
    const void* data = vips_blob_get(blob, &length);
    const QByteArray webp(static_cast<const char*>(data), qsizetype(length));
    // The saved blob is owned by the caller. It may be released here because the array above
    // already holds a copy of its bytes.
    vips_area_unref(VIPS_AREA(blob));
    // Without this the later checks for absent chunks could pass on a file that never had them.
    ASSERT_TRUE(webp.contains("EXIF") && webp.contains("ICCP"));

    const auto clean = ImageWebpMetadata::withoutMetadata(webp);
    ASSERT_TRUE(clean);
    // Chunk names are four characters long, hence the space at the end of "XMP ".
    EXPECT_FALSE(clean->contains("EXIF") || clean->contains("ICCP") || clean->contains("XMP "));
    EXPECT_FALSE(clean->contains("Ferrowick Test Camera"));
    // The container's size field counts what is left.
    const QByteArray sizeField = clean->mid(4, 4);
    // RIFF sizes are little-endian, so the loop starts at the last byte: 14 00 00 00 in hex
    // becomes 20.
    quint32 riffSize = 0;
    for (int i = 3; i >= 0; --i) {
        riffSize = (riffSize << 8) | uchar(sizeField[i]);
    }
    // The RIFF size leaves out the first eight bytes, which are the tag and the size field itself.
    // A stale size after removing chunks would describe a longer file than there is.
    EXPECT_EQ(qsizetype(riffSize), clean->size() - 8);
    const vips::VImage decoded =
        vips::VImage::new_from_buffer(clean->constData(), size_t(clean->size()), "");
    EXPECT_EQ(decoded.get_typeof(VIPS_META_EXIF_NAME), 0u);
    EXPECT_EQ(decoded.get_typeof(VIPS_META_ICC_NAME), 0u);
    EXPECT_EQ(decoded.width(), 64);
    EXPECT_DOUBLE_EQ(
        decoded.avg(),
        vips::VImage::new_from_buffer(webp.constData(), size_t(webp.size()), "").avg());

    // A chunk that claims more bytes than the file has.
    EXPECT_FALSE(
        ImageWebpMetadata::withoutMetadata(QByteArray("RIFF\x14\0\0\0WEBPVP8 \xff\0\0\0abcd", 24)));
    EXPECT_FALSE(ImageWebpMetadata::withoutMetadata("not a webp at all"));
}

// Here the fields are removed from an image in memory, before any encoding, and the result must be
// a separate image.
TEST(ImageMetadata, StrippedPicturesCarryNoMetadataFields) {
    vips::VImage image = photo(16, 16).copy();
    image.set("exif-ifd0-Make", "Ferrowick Test Camera");
    image.set("exif-ifd3-GPSLatitudeRef", "N");
    image.set(VIPS_META_ORIENTATION, 1);
    image = image.icc_transform("p3", vips::VImage::option()->set("input_profile", "srgb"));
    // Establishes that there is something to remove, so the opposite answer for the stripped image
    // means something.
    EXPECT_TRUE(ImageMetadata::hasMetadata(image));
    const vips::VImage bare = ImageMetadata::withoutMetadata(image);
    EXPECT_FALSE(ImageMetadata::hasMetadata(bare));
    // The list ends with a null pointer and belongs to the caller, who frees the names and the
    // array together with g_strfreev.
    gchar** fields = vips_image_get_fields(bare.get_image());
    for (gchar** field = fields; *field != nullptr; ++field) {
        EXPECT_FALSE(QByteArray(*field).startsWith("exif-")) << *field;
    }
    g_strfreev(fields);
    // The original keeps its fields: libvips may share it.
    EXPECT_TRUE(ImageMetadata::hasMetadata(image));

    EXPECT_TRUE(ImageMetadata::formatHolds("avif"));
    EXPECT_FALSE(ImageMetadata::formatHolds("bmp"));
    EXPECT_FALSE(ImageMetadata::formatHolds("gif"));
    // The answer is true for gif although formatHolds is false for it, so stripping does not
    // follow from what the output format can hold.
    EXPECT_TRUE(ImageMetadata::strips(true, "gif"));
    EXPECT_FALSE(ImageMetadata::strips(true, "heic"));
    EXPECT_TRUE(ImageMetadata::strips(false, "jpg"));
}

}  // namespace
