// Pictures through the real ferrowick-convert: every offered pair, sizes, edits, metadata,
// colour profiles and pages, checked by decoding the outputs with libvips.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "support/cli_runner.h"
#include "support/document_test_support.h"
#include "support/image_fixtures.h"
#include "support/media_clips.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace {

using namespace ImageFixtures;

// Each id is passed to --to and also used as the suffix of the expected output name, so an id
// whose files end differently could not simply be added here.
const QStringList imageFormats = {"jpg", "png", "webp", "heic", "avif", "gif", "bmp", "tiff"};

// The fields are bare JSON members without braces. The comma is added only when there are some,
// because {"kind":"image",} is not valid JSON; "\"percent\":50" becomes
// {"kind":"image","percent":50}.
QString optionsJson(const QString& fields) {
    return QStringLiteral("{\"kind\":\"image\"%1%2}").arg(fields.isEmpty() ? "" : ",", fields);
}

// Without options the --options argument is left out altogether, so the run shows the program's
// own defaults. The files go last, after every switch.
CliRun convert(const QString& format, const QStringList& files, const QString& outputDir,
               const QString& options = {}) {
    QStringList arguments = {"--to", format, "--output-dir", outputDir};
    if (!options.isEmpty()) {
        arguments << "--options" << optionsJson(options);
    }
    return runCli(arguments + files);
}

// The picture fully decoded by libvips: the output is a real, complete picture. libvips reads
// BMP only through ImageMagick, which programs that block untrusted loaders cannot use, so BMP
// is decoded by Qt's codec instead.
bool decodesWithVips(const QString& path) {
    if (QFileInfo(path).suffix() == QLatin1String("bmp")) {
        return sizeOf(path).has_value();
    }
    try {
        const vips::VImage image = vips::VImage::new_from_file(QFile::encodeName(path).constData());
        // Opening a file reads little more than its header, since libvips computes pixels on
        // demand. The average needs every pixel, so a truncated or damaged body fails here.
        image.avg();
        return image.width() > 0;
    } catch (const vips::VError& error) {
        // The failure carries libvips's own message, and the false return makes the caller's check
        // fail too. The error buffer gathers text across calls, so it is cleared to keep this
        // message out of the next one.
        ADD_FAILURE() << path.toStdString() << ": " << error.what();
        vips_error_clear();
        return false;
    }
}

// The 4000 x 3000 phone photo of the tests: stored sideways (EXIF orientation 6) with GPS
// tags, so people see it as 3000 x 4000. Made once per test program.
const QString& phonePhoto() {
    // The folder is declared before the path because the path's initialiser writes into it. Both
    // live until the program ends and are shared between tests, so a test may read this photo but
    // must not change it.
    static TempFolder folder;
    static const QString path = saveJpeg(photo(4000, 3000), folder.filePath("phone.jpg"),
                                         {.orientation = 6, .gps = true, .xmp = true});
    return path;
}

// All eight inputs go through one run for each format, so this also covers a batch of mixed input
// types.
TEST(ImageCli, EveryOfferedPairConvertsAndDecodesBack) {
    TempFolder folder;
    // The sides differ so that a missed or doubled quarter turn shows in the size, and the four
    // colours show which way it went.
    const vips::VImage pixels = quadrants(96, 72);
    folder.makeFolder("in");
    // Outputs of one run share a folder and keep only the base name, so every input needs a base
    // name of its own.
    const QStringList inputs = {
        saveJpeg(pixels, folder.filePath("in/side.jpg"), {.orientation = 6, .gps = true}),
        makeTransparentPng(folder.filePath("in/clear.png"), 96, 72),
        saveWithVips(pixels, folder.filePath("in/web.webp")),
        saveHeif(pixels, folder.filePath("in/phone.heic")),
        saveHeif(pixels, folder.filePath("in/new.avif")),
        saveWithVips(pixels, folder.filePath("in/anim.gif")),
        saveBmp(pixels, folder.filePath("in/paint.bmp")),
        saveWithVips(pixels, folder.filePath("in/scan.tiff")),
    };
    for (const QString& format : imageFormats) {
        const QString out = folder.makeFolder("out-" + format);
        const CliRun run = convert(format, inputs, out);
        EXPECT_EQ(run.exitCode, 0) << format.toStdString() << "\n" << run.err.toStdString();
        for (const QString& input : inputs) {
            const QFileInfo source(input);
            const QString output = QDir(out).filePath(source.completeBaseName() + "." + format);
            // The checks below open the output, so a missing file ends the whole test, including
            // the formats not yet tried.
            ASSERT_TRUE(QFileInfo::exists(output)) << output.toStdString();
            EXPECT_TRUE(decodesWithVips(output)) << output.toStdString();
            const QString name = source.completeBaseName();
            if (name == "side") {
                // Orientation 6 asks for a quarter turn clockwise: 96 x 72 becomes 72 x 96. Read
                // row by row, RG over BW becomes BR over WG, because the bottom left blue moves to
                // the top left.
                EXPECT_EQ(sizeOf(output), QSize(72, 96)) << output.toStdString();
                EXPECT_EQ(quadrantNames(output), "BRWG") << output.toStdString();
            } else if (name == "clear") {
                EXPECT_TRUE(near(*colourAt(output, 0.25, 0.5), red)) << output.toStdString();
            } else {
                EXPECT_EQ(sizeOf(output), QSize(96, 72)) << output.toStdString();
                EXPECT_EQ(quadrantNames(output), "RGBW") << output.toStdString();
            }
        }
    }
}

TEST(ImageCli, ResizesThePhotoAsPeopleSeeIt) {
    TempFolder folder;
    // Expected sizes start from the upright 3000 x 4000. The 800 x 800 limit scales by 800/4000 =
    // 0.2 to 600 x 800; width 1000 alone gives 4000/3 = 1333 rows; 10 percent gives 300 x 400,
    // which the quarter turn makes 400 x 300. Only keepAspectRatio false reaches both given sides.
    const struct {
        const char* options;
        const char* format;
        QSize expected;
    } cases[] = {
        {"\"resizeMode\":\"percent\",\"percent\":50", "jpg", {1500, 2000}},
        {"\"resizeMode\":\"dimensions\",\"width\":800,\"height\":800", "jpg", {600, 800}},
        {"\"resizeMode\":\"dimensions\",\"width\":1000", "png", {1000, 1333}},
        {"\"resizeMode\":\"dimensions\",\"width\":800,\"height\":800,\"keepAspectRatio\":false",
         "jpg",
         {800, 800}},
        {"\"resizeMode\":\"percent\",\"percent\":10,\"rotationDegrees\":90", "webp", {400, 300}},
    };
    for (const auto& c : cases) {
        // Several cases write phone.jpg, so each gets its own folder. The name is a hash because
        // the options text is full of quotes and colons.
        const QString out = folder.makeFolder(QString::number(qHash(QString(c.options))));
        const CliRun run = convert(c.format, {phonePhoto()}, out, c.options);
        ASSERT_EQ(run.exitCode, 0) << c.options << "\n" << run.err.toStdString();
        EXPECT_EQ(sizeOf(QDir(out).filePath(QStringLiteral("phone.") + c.format)), c.expected)
            << c.options;
    }
}

// Each format is run with the switch off and on. EXIF, GPS and XMP must all follow it, so neither
// a leak nor a partial copy passes.
TEST(ImageCli, CameraMetadataOnlyWithTheSwitch) {
    TempFolder folder;
    const QString camera = saveJpeg(photo(1000, 750), folder.makeFolder("in") + "/phone.jpg",
                                    {.orientation = 6, .gps = true, .xmp = true});
    for (const char* format : {"jpg", "heic"}) {
        for (const bool keep : {false, true}) {
            const QString out = folder.makeFolder(QStringLiteral("%1-%2").arg(format).arg(keep));
            const CliRun run = convert(format, {camera}, out,
                                       QStringLiteral("\"resizeMode\":\"percent\",\"percent\":80,"
                                                      "\"keepMetadata\":%1")
                                           .arg(keep ? "true" : "false"));
            ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
            // Both formats can hold the metadata, so no note may appear, whether it was kept or
            // left out on request.
            EXPECT_FALSE(run.err.contains("note:")) << run.err.toStdString();
            const QString output = QDir(out).filePath(QStringLiteral("phone.") + format);
            const Metadata metadata = metadataOf(output);
            EXPECT_EQ(metadata.exif, keep) << format;
            EXPECT_EQ(metadata.gps, keep) << format;
            EXPECT_EQ(metadata.xmp, keep) << format;
            // The stored 1000 x 750 is 750 x 1000 upright, and 80 percent of that is 600 x 800.
            // The size is the same with and without metadata, so dropping the orientation tag must
            // not lay the picture on its side.
            EXPECT_EQ(sizeOf(output), QSize(600, 800)) << format;
        }
    }
}

TEST(ImageCli, MetadataNoteWhereTheFormatCannotHoldIt) {
    TempFolder folder;
    const QString jpeg = saveJpeg(quadrants(40, 30), folder.filePath("small.jpg"), {.gps = true});
    const CliRun run = convert("bmp", {jpeg}, folder.path(), "\"keepMetadata\":true");
    // Losing the metadata is only reported: the conversion still counts as a success.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains("note: Metadata could not be preserved for this format.\n"))
        << run.err.toStdString();
}

TEST(ImageCli, HeicCannotBeEdited) {
    TempFolder folder;
    const QString jpeg = saveJpeg(quadrants(40, 30), folder.filePath("small.jpg"));
    const CliRun run = convert("heic", {jpeg}, folder.path(), "\"rotationDegrees\":90");
    // The refusal is an ordinary failure with exit code 1. The error text names the file, then
    // gives the message and the hint on a line of its own, and no output may be left behind.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(
        "small.jpg: This device cannot create HEIC files with these edits.\nHEIC cannot be "
        "cropped or flipped by any engine here. Try JPEG, PNG or WebP, or undo the crop.\n"))
        << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("small.heic")));
}

TEST(ImageCli, DisplayP3ColoursSurviveWithoutTheProfile) {
    TempFolder folder;
    const Rgb orange{200, 90, 40};
    const QString p3 = makeDisplayP3Jpeg(folder.filePath("wide.jpg"), orange);
    const QString off = folder.makeFolder("off");
    const QString on = folder.makeFolder("on");
    ASSERT_EQ(convert("png", {p3}, off).exitCode, 0);
    ASSERT_EQ(convert("png", {p3}, on, "\"keepMetadata\":true").exitCode, 0);
    EXPECT_FALSE(metadataOf(off + "/wide.png").icc);
    // Without a profile a viewer takes the numbers as sRGB, so they must have been converted. The
    // tolerance of 4 leaves room for JPEG loss and rounding.
    EXPECT_TRUE(near(*colourAt(off + "/wide.png", 0.5, 0.5), orange, 4));
    EXPECT_TRUE(metadataOf(on + "/wide.png").icc);
    // With the profile kept, the output is compared with the source picture itself, and more
    // tightly, because PNG adds no loss of its own.
    EXPECT_TRUE(near(*colourAt(on + "/wide.png", 0.5, 0.5), *colourAt(p3, 0.5, 0.5), 2));
}

// An image sequence writer would read %d as a frame number. The name also has a lone percent sign
// before the dot, and both must reach the output name unchanged.
TEST(ImageCli, PercentSignsInNamesAreNotSequences) {
    TempFolder folder;
    const QString jpeg = saveJpeg(quadrants(40, 30), folder.filePath("img%d 100%.jpg"));
    const CliRun run = convert("avif", {jpeg}, folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(quadrantNames(folder.filePath("img%d 100%.avif")), "RGBW");
}

TEST(ImageCli, PhotoToPdfIsAnUprightA4Page) {
    TempFolder folder;
    const CliRun run = convert("pdf", {phonePhoto()}, folder.path());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString pdf = folder.filePath("phone.pdf");
    // The page is taller than wide although the stored pixels are 4000 x 3000, so the orientation
    // tag has to be followed here too.
    EXPECT_EQ(DocumentTestSupport::pdfInfoValue(pdf, "Page size"), "595.28 x 841.89 pts (A4)");
    EXPECT_EQ(DocumentTestSupport::pdfInfoValue(pdf, "Pages"), "1");

    // Nothing is left in the program's temporary folder.
    QDirIterator temporary(QString::fromLocal8Bit(qgetenv("XDG_CACHE_HOME")), {"ferrowick_tmp"},
                           QDir::Dirs, QDirIterator::Subdirectories);
    // The temporary folder itself may stay, but must be empty. If none was ever created, the loop
    // has nothing to check and the test passes.
    while (temporary.hasNext()) {
        EXPECT_TRUE(MediaClips::folderEntries(temporary.next()).isEmpty());
    }
}

}  // namespace
