// The built-in engine's worker job on real pictures: every pixel lands where the orientation
// and the edits say, sizes are exact, and metadata is kept or dropped as asked.
#include "services/image/image_encoding.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "support/image_fixtures.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "utils/conversion_exception.h"

namespace {

using namespace ImageFixtures;

class ImageEncodingTest : public ::testing::Test {
protected:
    // Loaders libvips marks as unsafe for outside files stay blocked while these tests run,
    // as the programs block them: every format Ferrowick reads must still load.

    ImageEncodeJob job(const QString& source, const QString& output) const {
        // The format is taken from the extension of the output name, so "on.tiff" asks for "tiff".
        // Edits, sizes and metadata keep their defaults until a test sets them.
        ImageEncodeJob job;
        job.sourcePath = source;
        job.outputPath = folder.filePath(output);
        job.format = QFileInfo(output).suffix();
        return job;
    }

    // Holds sources and results side by side, so the names within one test must differ unless
    // overwriting is intended.
    TempFolder folder;
};

TEST_F(ImageEncodingTest, EveryStoredOrientationComesOutUpright) {
    // What a viewer shows for each EXIF orientation of the same stored quadrants, read off
    // the EXIF definitions: row 0 and column 0 of the stored picture are at ...
    const std::pair<int, const char*> cases[] = {
        {1, "RGBW"},  // top, left
        {2, "GRWB"},  // top, right
        {3, "WBGR"},  // bottom, right
        {4, "BWRG"},  // bottom, left
        {5, "RBGW"},  // left, top
        {6, "BRWG"},  // right, top
        {7, "WGBR"},  // right, bottom
        {8, "GWRB"},  // left, bottom
    };
    // With orientation 6 the stored first row is seen on the right and the first column at the
    // top, so the red top left corner appears at the top right and RGBW reads BRWG.
    for (const auto& [orientation, expected] : cases) {
        const QString source =
            saveJpeg(quadrants(80, 60), folder.filePath(QStringLiteral("o%1.jpg").arg(orientation)),
                     {.orientation = orientation});
        const ImageEncodeJob upright = job(source, QStringLiteral("o%1.png").arg(orientation));
        EXPECT_GT(ImageEncoding::processImageFile(upright), 0);
        EXPECT_EQ(quadrantNames(upright.outputPath), expected) << orientation;
        // Orientations 5 to 8 swap rows and columns, so the stored 80x60 comes out as 60x80.
        const QSize expectedSize = orientation >= 5 ? QSize(60, 80) : QSize(80, 60);
        EXPECT_EQ(sizeOf(upright.outputPath), expectedSize) << orientation;
        // The pixels have been turned, so the tag must say 1 or be read as such; otherwise a
        // viewer would turn the picture a second time.
        EXPECT_EQ(metadataOf(upright.outputPath).orientation, 1) << orientation;
    }
}

TEST_F(ImageEncodingTest, EditsLandOnTheRightPixels) {
    const QString source = saveJpeg(quadrants(80, 60), folder.filePath("q.jpg"));
    // Edits apply in the order rotation, mirror, crop. For "rotate then mirror", RGBW turns into
    // BRWG, and swapping left and right in each row gives RBGW. For "rotate then crop", the turned
    // picture is 60x80, so half of each side is 30x40.
    const struct {
        const char* name;
        int rotation;
        bool flipH;
        bool flipV;
        ImageCrop crop;
        const char* expected;
        QSize size;
    } cases[] = {
        {"rotate 90", 90, false, false, ImageCrop::full(), "BRWG", {60, 80}},
        {"rotate 180", 180, false, false, ImageCrop::full(), "WBGR", {80, 60}},
        {"rotate 270", 270, false, false, ImageCrop::full(), "GWRB", {60, 80}},
        {"mirror left-right", 0, true, false, ImageCrop::full(), "GRWB", {80, 60}},
        {"mirror top-bottom", 0, false, true, ImageCrop::full(), "BWRG", {80, 60}},
        {"rotate then mirror", 90, true, false, ImageCrop::full(), "RBGW", {60, 80}},
        {"crop top right", 0, false, false, ImageCrop{0.5, 0, 0.5, 0.5}, "GGGG", {40, 30}},
        // The crop measures the turned picture: its top right is the source's top left.
        {"rotate then crop", 90, false, false, ImageCrop{0.5, 0, 0.5, 0.5}, "RRRR", {30, 40}},
        {"crop right half", 0, false, false, ImageCrop{0.5, 0, 0.5, 1}, "GGWW", {40, 60}},
    };
    for (const auto& c : cases) {
        ImageEncodeJob edit = job(source, QStringLiteral("%1.png").arg(c.name));
        edit.rotationDegrees = c.rotation;
        edit.flipHorizontal = c.flipH;
        edit.flipVertical = c.flipV;
        // The crop is given as fractions of the turned picture, not as pixels, so the same numbers
        // work whatever the rotation does to the sides.
        edit.cropLeft = c.crop.left;
        edit.cropTop = c.crop.top;
        edit.cropWidth = c.crop.width;
        edit.cropHeight = c.crop.height;
        ImageEncoding::processImageFile(edit);
        EXPECT_EQ(quadrantNames(edit.outputPath), c.expected) << c.name;
        EXPECT_EQ(sizeOf(edit.outputPath), c.size) << c.name;
    }
}

TEST_F(ImageEncodingTest, ResizesToExactlyTheTargetAfterTheEdits) {
    const QString source = saveJpeg(photo(1001, 801), folder.filePath("p.jpg"), {.orientation = 6});
    // A missing side follows from the aspect ratio and is rounded. Upright 801x1001 at width 400
    // gives 400 x 1001 / 801 = 499.9, so 500; at height 333 it gives 333 x 801 / 1001 = 266.5,
    // just below the half, so 266. The odd source sizes make wrong rounding show up as a pixel too
    // many or too few.
    const struct {
        std::optional<int> width;
        std::optional<int> height;
        int rotation;
        QSize expected;
    } cases[] = {
        {501, 401, 0, {501, 401}},           // stretch is exact on both axes
        {400, std::nullopt, 0, {400, 500}},  // upright is 801x1001
        {std::nullopt, 333, 0, {266, 333}},
        {2000, std::nullopt, 90, {2000, 1600}},  // enlarging, after turning back to 1001x801
        {7, 3, 0, {7, 3}},
    };
    for (const auto& c : cases) {
        ImageEncodeJob resize = job(source, "resized.png");
        resize.width = c.width;
        resize.height = c.height;
        resize.rotationDegrees = c.rotation;
        // The cases share one output name. Removing the last result first means that a case which
        // writes nothing cannot pass on an older file.
        QFile::remove(resize.outputPath);
        ImageEncoding::processImageFile(resize);
        EXPECT_EQ(sizeOf(resize.outputPath), c.expected);
    }
}

TEST_F(ImageEncodingTest, WritesEveryBuiltinFormatAndRefusesOthers) {
    const QString source = makeTransparentPng(folder.filePath("t.png"));
    for (const char* format : {"jpg", "png", "bmp", "gif", "tiff"}) {
        const ImageEncodeJob encode = job(source, QStringLiteral("out.%1").arg(format));
        // The return value is the size of the finished file in bytes, which the next check
        // compares with the file on disk.
        const qint64 bytes = ImageEncoding::encodeImageFile(encode);
        EXPECT_EQ(bytes, QFileInfo(encode.outputPath).size()) << format;
        EXPECT_EQ(sizeOf(encode.outputPath), QSize(64, 48)) << format;
        // Formats without transparency show the transparent half on white.
        const auto right = colourAt(encode.outputPath, 0.75, 0.5);
        // Stops before an absent colour is dereferenced, which would be undefined behaviour.
        ASSERT_TRUE(right) << format;
        EXPECT_TRUE(near(*right, white)) << format;
        EXPECT_TRUE(near(*colourAt(encode.outputPath, 0.25, 0.5), red)) << format;
    }
    QFile bmp(folder.filePath("out.bmp"));
    ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
    // Thirty bytes cover the 14-byte file header and the info header up to the bit depth at offset
    // 28. Both fields are stored with the low byte first, so one byte is enough for these small
    // values.
    const QByteArray header = bmp.read(30);
    EXPECT_EQ(header.left(2), "BM");
    EXPECT_EQ(uchar(header[14]), 40);  // BITMAPINFOHEADER, the form every reader takes
    EXPECT_EQ(uchar(header[28]), 24);  // bits per pixel

    // WebP and HEIC are known formats that other engines write, and "xyz" is not a format at all;
    // the built-in engine refuses them in the same way. AVIF is not in the list because this
    // engine does write it.
    for (const char* format : {"webp", "heic", "xyz"}) {
        try {
            ImageEncoding::processImageFile(job(source, QStringLiteral("out.%1").arg(format)));
            // Reached only when no exception was thrown, so a silent success counts as a failure.
            ADD_FAILURE() << format;
        } catch (const UnsupportedFormatException& error) {
            EXPECT_EQ(error.message(), QStringLiteral("The built-in encoder cannot write %1 files.")
                                           .arg(QString::fromLatin1(format).toUpper()));
            EXPECT_EQ(error.hint(), "Try JPEG or PNG instead.");
        }
    }
}

TEST_F(ImageEncodingTest, ReadsEveryInputFormat) {
    const vips::VImage pixels = quadrants(64, 48);
    const QString inputs[] = {
        saveJpeg(pixels, folder.filePath("in.jpg")),
        saveWithVips(pixels, folder.filePath("in.png")),
        saveWithVips(pixels, folder.filePath("in.webp")),
        saveWithVips(pixels, folder.filePath("in.gif")),
        saveWithVips(pixels, folder.filePath("in.tiff")),
        saveBmp(pixels, folder.filePath("in.bmp")),
        saveHeif(pixels, folder.filePath("in.heic")),
        saveHeif(pixels, folder.filePath("in.avif")),
    };
    for (const QString& input : inputs) {
        // The inputs share the base name "in", so the full file name is kept, as in "in.jpg.png",
        // to give each its own result. The format is read from the last extension and is still
        // PNG.
        const ImageEncodeJob decode = job(input, QFileInfo(input).fileName() + ".png");
        ImageEncoding::processImageFile(decode);
        EXPECT_EQ(quadrantNames(decode.outputPath), "RGBW") << input.toStdString();
    }
}

TEST_F(ImageEncodingTest, UndecodableFilesAreUnreadable) {
    const QString garbage = folder.write("broken.jpg", QByteArray(4096, 'x'));
    // Formats libvips would hand to loaders that are not fit for outside files.
    const QString svg = folder.write(
        "drawing.png", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>");
    const QString ppm = folder.write(
        "plain.jpg", QByteArray("P3\n2 2\n255\n") + QByteArray("0 0 0 0 0 0 0 0 0 0 0 0\n"));
    // The SVG and the PPM are well-formed pictures under misleading names. libvips recognises
    // files by content, so the names alone would not stop it; the two must fail because their
    // loaders are blocked. All three inputs end in the same message.
    for (const QString& input : {garbage, svg, ppm}) {
        try {
            ImageEncoding::processImageFile(job(input, "out.png"));
            ADD_FAILURE() << input.toStdString();
        } catch (const UnreadableInputException& error) {
            EXPECT_EQ(error.message(), "This image could not be decoded.");
            EXPECT_EQ(error.hint(),
                      "The file may be damaged, or use a format this device cannot read.");
        }
    }
}

TEST_F(ImageEncodingTest, MetadataIsKeptOnlyWhenAsked) {
    const QString source = saveJpeg(quadrants(80, 60), folder.filePath("camera.jpg"),
                                    {.orientation = 6, .gps = true, .xmp = true});
    // Each format is written twice from the same source, with metadata off and on, so the two
    // results differ only by that switch.
    for (const char* format : {"jpg", "png", "tiff"}) {
        ImageEncodeJob stripped = job(source, QStringLiteral("off.%1").arg(format));
        ImageEncoding::processImageFile(stripped);
        const Metadata off = metadataOf(stripped.outputPath);
        // Checked field by field, the colour profile included, since each is stored separately and
        // could be left behind on its own.
        EXPECT_FALSE(off.exif || off.gps || off.xmp || off.icc) << format;

        ImageEncodeJob kept = job(source, QStringLiteral("on.%1").arg(format));
        kept.keepMetadata = true;
        ImageEncoding::processImageFile(kept);
        const Metadata on = metadataOf(kept.outputPath);
        EXPECT_TRUE(on.xmp) << format;
        EXPECT_EQ(on.orientation, 1) << format;  // the pixels are upright now
        EXPECT_EQ(quadrantNames(kept.outputPath), "BRWG") << format;
        if (QLatin1String(format) != QLatin1String("tiff")) {  // libvips writes no EXIF to TIFF
            EXPECT_TRUE(on.exif && on.gps) << format;
        }
    }
}

TEST_F(ImageEncodingTest, ColourProfilesBecomeSrgbBeforeTheyAreDropped) {
    // The colour the picture is meant to show, in sRGB. The source file stores it as different
    // numbers, together with the P3 profile that explains them.
    const Rgb orange{200, 90, 40};
    const QString p3 = makeDisplayP3Jpeg(folder.filePath("p3.jpg"), orange);
    // The stored values are P3 values, visibly different from the sRGB ones.
    ASSERT_FALSE(near(*colourAt(p3, 0.5, 0.5), orange, 6));

    ImageEncodeJob stripped = job(p3, "off.png");
    ImageEncoding::processImageFile(stripped);
    EXPECT_FALSE(metadataOf(stripped.outputPath).icc);
    // Without a profile the numbers are taken as sRGB, so they must have been converted before it
    // was removed. Dropping the profile alone would leave the P3 values and a visibly different
    // colour.
    EXPECT_TRUE(near(*colourAt(stripped.outputPath, 0.5, 0.5), orange, 4));

    ImageEncodeJob kept = job(p3, "on.png");
    kept.keepMetadata = true;
    ImageEncoding::processImageFile(kept);
    EXPECT_TRUE(metadataOf(kept.outputPath).icc);
    // With the profile kept, the stored values must stay as they were, so the comparison is with
    // the source's own numbers and not with orange. Converting them and keeping the profile would
    // shift the colour twice.
    EXPECT_TRUE(near(*colourAt(kept.outputPath, 0.5, 0.5), *colourAt(p3, 0.5, 0.5), 2));

    // BMP and GIF cannot carry a profile, so their colours are converted either way.
    ImageEncodeJob bmp = job(p3, "kept.bmp");
    bmp.keepMetadata = true;
    ImageEncoding::processImageFile(bmp);
    EXPECT_TRUE(near(*colourAt(bmp.outputPath, 0.5, 0.5), orange, 4));
}

TEST_F(ImageEncodingTest, UprightCopyForTheMediaEngine) {
    const QString heic =
        saveHeif(quadrants(64, 48), folder.filePath("in.heic"), {.gps = true, .xmp = true});
    const QString copy = folder.filePath("copy.tiff");
    // Reports success as a return value. The copy carries plain upright pixels without metadata,
    // so the engine that reads it next has no orientation or profile left to apply.
    ASSERT_TRUE(ImageEncoding::writeUprightCopy(heic, copy));
    EXPECT_EQ(quadrantNames(copy), "RGBW");
    const Metadata metadata = metadataOf(copy);
    EXPECT_FALSE(metadata.exif || metadata.xmp || metadata.icc);

    const QString sideways =
        saveJpeg(quadrants(80, 60), folder.filePath("side.jpg"), {.orientation = 6});
    // Written over the first copy. The new pattern, BRWG instead of RGBW, shows that the old file
    // was replaced and that the orientation was applied to the pixels.
    ASSERT_TRUE(ImageEncoding::writeUprightCopy(sideways, copy));
    EXPECT_EQ(quadrantNames(copy), "BRWG");

    // An unreadable source gives false here and no exception, unlike processImageFile, so a caller
    // has to check the result before using the copy.
    EXPECT_FALSE(ImageEncoding::writeUprightCopy(folder.write("x.jpg", "nonsense"), copy));
}

}  // namespace
