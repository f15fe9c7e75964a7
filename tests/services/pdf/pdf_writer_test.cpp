/*
 * Writes PDFs with PdfWriter and judges them from outside, with the Poppler command-line tools and
 * by rendering pages with PdfPageRenderer. Pictures are generated with libvips in known colours,
 * so a test can name the colour expected at a point, and embedded streams are extracted again and
 * compared with their source. Text tests read back words, their boxes and the font table. The
 * usual path is to add content, save into a temporary folder, then inspect the path that save
 * returned. The closing tests cover free pages with invisible text and saving onto a name already
 * taken.
 */
#include "services/pdf/pdf_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <vips/vips8>

#include "services/pdf/pdf_page_renderer.h"
#include "support/document_test_support.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "utils/conversion_exception.h"

namespace {

using namespace DocumentTestSupport;

QByteArray encode(const vips::VImage& image, const char* suffix, vips::VOption* options = nullptr) {
    void* buffer = nullptr;
    size_t size = 0;
    // libvips allocates the buffer and leaves it to the caller, so the bytes are copied into the
    // QByteArray before g_free releases it.
    image.write_to_buffer(suffix, &buffer, &size, options);
    QByteArray bytes(static_cast<const char*>(buffer), qsizetype(size));
    g_free(buffer);
    return bytes;
}

// A picture of four coloured quadrants: red, green / blue, yellow as stored.
vips::VImage quadrants(int width, int height) {
    using vips::VImage;
    // Band 0 of the coordinate image holds each pixel's x and band 1 its y. Comparing them gives
    // masks of 255 and 0: at width 320, columns 160 to 319 count as right.
    const VImage x = VImage::xyz(width, height)[0];
    const VImage y = VImage::xyz(width, height)[1];
    const VImage right = x >= width / 2;
    const VImage bottom = y >= height / 2;
    const VImage red = VImage::black(width, height, VImage::option()->set("bands", 3)) +
                       std::vector<double>{255, 0, 0};
    // Multiplying by zero keeps the size and the three bands of the red image but clears its
    // values, so the added constants become the new colour.
    const VImage green = red * std::vector<double>{0, 0, 0} + std::vector<double>{0, 255, 0};
    const VImage blue = red * std::vector<double>{0, 0, 0} + std::vector<double>{0, 0, 255};
    const VImage yellow = red * std::vector<double>{0, 0, 0} + std::vector<double>{255, 255, 0};
    // ifthenelse takes its first argument where the mask is set, so the right half is green above
    // and yellow below.
    const VImage top = right.ifthenelse(green, red);
    const VImage low = right.ifthenelse(yellow, blue);
    // Adding constants leaves float pixels; the cast brings them back to 8 bits, and the tag tells
    // the encoders that the three bands are sRGB.
    return bottom.ifthenelse(low, top)
        .cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

QByteArray jpegWithOrientation(const vips::VImage& image, int orientation) {
    // VImage handles share the image behind them, so the tag is set on a copy; set on the argument
    // it would show up in the caller's image too. The pixels are not turned, they only carry the
    // tag.
    vips::VImage tagged = image.copy();
    tagged.set(VIPS_META_ORIENTATION, orientation);
    return encode(tagged, ".jpg", vips::VImage::option()->set("Q", 95));
}

// The name of the closest of the four quadrant colours, or "white".
QString colourName(int r, int g, int b) {
    struct Named {
        const char* name;
        int r, g, b;
    };
    static const Named colours[] = {{"red", 255, 0, 0},
                                    {"green", 0, 255, 0},
                                    {"blue", 0, 0, 255},
                                    {"yellow", 255, 255, 0},
                                    {"white", 255, 255, 255}};
    // Picks the smallest squared distance. For (200, 60, 50), red scores 3025 + 3600 + 2500 = 9125
    // and yellow 43550, so the answer is "red". There is no answer for "none of these": black is
    // equally far from red, green and blue, and red wins because a tie keeps the earlier entry.
    const Named* best = nullptr;
    int bestDistance = 0;
    for (const Named& colour : colours) {
        const int distance = (colour.r - r) * (colour.r - r) + (colour.g - g) * (colour.g - g) +
                             (colour.b - b) * (colour.b - b);
        if (best == nullptr || distance < bestDistance) {
            best = &colour;
            bestDistance = distance;
        }
    }
    return QString::fromLatin1(best->name);
}

// Takes fractions of the picture, where 0 is the first pixel and 1 the last. A fraction written as
// 30.0 / 594 on a page 595 pixels wide therefore aims at column 30, or the one before it if
// rounding falls just short.
QString colourAt(const QImage& image, double fx, double fy) {
    const QColor c =
        image.pixelColor(int(fx * (image.width() - 1)), int(fy * (image.height() - 1)));
    return colourName(c.red(), c.green(), c.blue());
}

// The same lookup for a libvips image. getpoint returns one number per band, so the image must
// have at least three bands.
QString colourAt(const vips::VImage& image, double fx, double fy) {
    const std::vector<double> p =
        image.getpoint(int(fx * (image.width() - 1)), int(fy * (image.height() - 1)));
    return colourName(int(p[0]), int(p[1]), int(p[2]));
}

// Most callers ask for 595 × 842 pixels, about one pixel per point on portrait A4, which lets them
// use page coordinates in points as pixel positions.
QImage renderFirstPage(const QString& path, QSize pixels) {
    PdfPageRenderer renderer;
    renderer.open(path);
    return renderer.render(0, pixels);
}

TEST(PdfWriterPicture, EmbedsJpegBytesUnchangedOnAnA4Page) {
    TempFolder folder;
    const QByteArray jpeg = encode(quadrants(320, 200), ".jpg");
    PdfWriter writer;
    writer.addPicturePage(jpeg, PdfWriter::Orientation::landscape);
    const WrittenFile saved = writer.save(folder.filePath("photo.pdf"));
    EXPECT_EQ(saved.path, folder.filePath("photo.pdf"));
    // The reported size must match the finished file on disk, so it has to be taken after the last
    // byte is written.
    EXPECT_EQ(saved.bytes, QFileInfo(saved.path).size());

    EXPECT_EQ(pdfInfoValue(saved.path, "Page size"), "841.89 x 595.28 pts (A4)");
    EXPECT_EQ(pdfInfoValue(saved.path, "Pages"), "1");
    // With -j, pdfimages copies a JPEG stream out as it is stored instead of decoding it, which
    // makes a byte comparison possible.
    const ToolRun images = run("pdfimages", {"-j", saved.path, folder.filePath("img")});
    ASSERT_EQ(images.exitCode, 0) << images.err.toStdString();
    QFile extracted(folder.filePath("img-000.jpg"));
    ASSERT_TRUE(extracted.open(QIODevice::ReadOnly));
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole JPEGs.
    EXPECT_TRUE(extracted.readAll() == jpeg) << "the JPEG stream differs from the source bytes";
}

TEST(PdfWriterPicture, FitsThePictureInsideTheMarginsCentred) {
    TempFolder folder;
    PdfWriter writer;
    // 2:1 picture on a portrait page: full width between the margins, centred vertically.
    writer.addPicturePage(encode(quadrants(200, 100), ".png"), PdfWriter::Orientation::portrait);
    // The width decides the scale: (595.28 - 48) / 200 = 2.736, which makes the picture 273.6
    // points high and leaves (841.89 - 273.6) / 2 = 284.1 above it.
    const QString path = writer.save(folder.filePath("fit.pdf")).path;
    EXPECT_EQ(pdfInfoValue(path, "Page size"), "595.28 x 841.89 pts (A4)");
    // Rendering at one pixel per point: the picture spans x 24..571 and y 284..558.
    const QImage page = renderFirstPage(path, QSize(595, 842));
    // Column 20 lies inside the 24 point margin at mid-height, level with the picture, so colour
    // here would mean the margin was ignored.
    EXPECT_EQ(colourName(page.pixelColor(20, 421).red(), page.pixelColor(20, 421).green(),
                         page.pixelColor(20, 421).blue()),
              "white");
    EXPECT_EQ(colourAt(page, 30.0 / 594, 290.0 / 841), "red");
    EXPECT_EQ(colourAt(page, 565.0 / 594, 290.0 / 841), "green");
    EXPECT_EQ(colourAt(page, 30.0 / 594, 552.0 / 841), "blue");
    EXPECT_EQ(colourAt(page, 565.0 / 594, 552.0 / 841), "yellow");
    // Rows 275 and 567 lie about 9 pixels above and below the picture. They turn coloured if it is
    // stretched or moved off centre by more than that.
    EXPECT_EQ(colourAt(page, 300.0 / 594, 275.0 / 841), "white");
    EXPECT_EQ(colourAt(page, 300.0 / 594, 567.0 / 841), "white");
}

class PdfWriterOrientation : public ::testing::TestWithParam<int> {};

// Every EXIF orientation is drawn the way libvips turns the picture upright, while the JPEG
// bytes stay as stored.
TEST_P(PdfWriterOrientation, DrawsTheJpegUpright) {
    const int orientation = GetParam();
    TempFolder folder;
    const QByteArray jpeg = jpegWithOrientation(quadrants(240, 120), orientation);
    const vips::VImage decoded =
        vips::VImage::new_from_buffer(jpeg.constData(), size_t(jpeg.size()), "");
    // A JPEG may come back without an orientation field, which means 1, the upright case. Checking
    // the tag first makes sure that the file really carries the orientation under test.
    ASSERT_EQ(
        decoded.get_typeof(VIPS_META_ORIENTATION) != 0 ? decoded.get_int(VIPS_META_ORIENTATION) : 1,
        orientation);
    // This is the expected result. Orientations 5 to 8 swap the sides, so the 240 × 120 picture
    // becomes 120 × 240.
    const vips::VImage upright = decoded.autorot();

    PdfWriter writer;
    writer.addPicturePage(jpeg, PdfWriter::Orientation::portrait);
    const QString path = writer.save(folder.filePath("oriented.pdf")).path;
    const ToolRun images = run("pdfimages", {"-j", path, folder.filePath("img")});
    QFile extracted(folder.filePath("img-000.jpg"));
    ASSERT_TRUE(extracted.open(QIODevice::ReadOnly));
    EXPECT_TRUE(extracted.readAll() == jpeg);

    // Where the upright picture sits on a 595 × 842 rendering of the page.
    const double boxWidth = 595.28 - 48;
    const double boxHeight = 841.89 - 48;
    // The smaller ratio wins so that both sides fit. Upright at 240 × 120, the width limits it:
    // 547.28 / 240 = 2.28, with the top at 284. Turned to 120 × 240, the height limits it: 793.89
    // / 240 = 3.31, which makes it 397 points wide with its left edge at 99.
    const double scale = std::min(boxWidth / upright.width(), boxHeight / upright.height());
    const double width = upright.width() * scale;
    const double height = upright.height() * scale;
    const double left = 24 + (boxWidth - width) / 2;
    const double top = 24 + (boxHeight - height) / 2;
    const QImage page = renderFirstPage(path, QSize(595, 842));
    // These are the centres of the four quadrants, far from the edges where JPEG compression and
    // scaling mix colours. With four different colours, each of the eight orientations gives its
    // own arrangement, so a mirrored drawing cannot pass for a rotated one.
    for (const auto& [fx, fy] : {std::pair{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}}) {
        const int px = int(left + fx * width);
        const int py = int(top + fy * height);
        const QColor c = page.pixelColor(px, py);
        EXPECT_EQ(colourName(c.red(), c.green(), c.blue()), colourAt(upright, fx, fy))
            << "orientation " << orientation << " at " << fx << "," << fy;
    }
}

// The end of Range is exclusive, so this runs orientations 1 to 8.
INSTANTIATE_TEST_SUITE_P(AllEight, PdfWriterOrientation, ::testing::Range(1, 9));

TEST(PdfWriterPicture, SidewaysPhotoIsUprightOnAPortraitPage) {
    TempFolder folder;
    // Stored landscape (top half red, bottom half blue) with orientation 6: seen as portrait,
    // the stored top becomes the right-hand side.
    using vips::VImage;
    const VImage y = VImage::xyz(400, 300)[1];
    const VImage red =
        VImage::black(400, 300, VImage::option()->set("bands", 3)) + std::vector<double>{255, 0, 0};
    const VImage blue =
        VImage::black(400, 300, VImage::option()->set("bands", 3)) + std::vector<double>{0, 0, 255};
    // The mask is set for rows 0 to 149, which makes the stored top half red.
    const VImage picture = (y < 150).ifthenelse(red, blue).cast(VIPS_FORMAT_UCHAR);
    PdfWriter writer;
    writer.addPicturePage(jpegWithOrientation(picture, 6), PdfWriter::Orientation::portrait);
    const QString path = writer.save(folder.filePath("phone.pdf")).path;
    EXPECT_EQ(pdfInfoValue(path, "Page size"), "595.28 x 841.89 pts (A4)");
    const QImage page = renderFirstPage(path, QSize(595, 842));
    // Upright 300 × 400 fills the width between the margins: blue left, red right.
    EXPECT_EQ(colourAt(page, 150.0 / 594, 0.5), "blue");
    EXPECT_EQ(colourAt(page, 450.0 / 594, 0.5), "red");
    // The scale is 547.28 / 300 = 1.824, so the picture is about 730 points high and spans y 56 to
    // 786. The samples at y 84 and 756 are inside it; drawn without the turn, the picture would
    // span only y 216 to 626 and both would be white.
    EXPECT_EQ(colourAt(page, 150.0 / 594, 0.1), "blue");
    EXPECT_EQ(colourAt(page, 450.0 / 594, 0.9), "red");
}

TEST(PdfWriterPicture, EmbedsPngLosslesslyWithItsAlpha) {
    TempFolder folder;
    using vips::VImage;
    // Noise-like pixels: any lossy step would change some of them.
    const VImage xyz = VImage::xyz(61, 37);
    // The remainder applies to all three joined bands and wraps large values back into a byte. At
    // x 60, y 36 the bands are 2616, 2160 and 252, which become 56, 112 and 252.
    const VImage rgb =
        (xyz[0] * 37 + xyz[1] * 11).bandjoin(xyz[0] * xyz[1]).bandjoin(xyz[1] * 7) % 256;
    const VImage alpha = (xyz[0] * 5 + xyz[1] * 3) % 256;
    const VImage rgba =
        rgb.bandjoin(alpha)
            .cast(VIPS_FORMAT_UCHAR)
            .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    PdfWriter writer;
    writer.addPicturePage(encode(rgba, ".png"), PdfWriter::Orientation::landscape);
    const QString path = writer.save(folder.filePath("alpha.pdf")).path;
    const ToolRun images = run("pdfimages", {"-png", path, folder.filePath("img")});
    ASSERT_EQ(images.exitCode, 0);
    const VImage colour =
        VImage::new_from_file(folder.filePath("img-000.png").toUtf8().constData());
    // PDF keeps transparency as a separate greyscale mask, so pdfimages writes it as a second file
    // after the colour picture.
    const VImage mask = VImage::new_from_file(folder.filePath("img-001.png").toUtf8().constData());
    ASSERT_EQ(colour.bands(), 3);
    // A largest absolute difference of 0 means that no pixel differs. libvips subtracts in a wider
    // signed format, so a negative difference cannot wrap around and hide.
    EXPECT_EQ((colour - rgba.extract_band(0, VImage::option()->set("n", 3))).abs().max(), 0);
    EXPECT_EQ((mask.extract_band(0) - rgba[3]).abs().max(), 0);
}

// Holds a function instead of finished bytes, so a picture is encoded when its test runs and not
// while the cases are being registered.
struct VariantCase {
    const char* name;
    std::function<QByteArray()> make;
};

// GoogleTest finds this overload by the type's namespace, so it has to stay beside VariantCase.
// Failures then show the case name instead of a dump of the object's bytes.
void PrintTo(const VariantCase& value, std::ostream* out) {
    *out << value.name;
}

vips::VImage gradient() {
    using vips::VImage;
    // The factors keep each band within a byte: the largest values are 63 × 4 = 252, 47 × 5 = 235
    // and 63 + 47 = 110, so the cast clips nothing.
    const VImage xyz = VImage::xyz(64, 48);
    return (xyz[0] * 4)
        .bandjoin(xyz[1] * 5)
        .bandjoin(xyz[0] + xyz[1])
        .cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

vips::VImage grey() {
    // The B_W tag marks the single band as grey, so the encoders write a one-channel picture.
    return (vips::VImage::xyz(64, 48)[0] * 4)
        .cast(VIPS_FORMAT_UCHAR)
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_B_W));
}

class PdfWriterJpegVariants : public ::testing::TestWithParam<VariantCase> {};

TEST_P(PdfWriterJpegVariants, EmbedsTheBytesUnchanged) {
    TempFolder folder;
    const QByteArray jpeg = GetParam().make();
    PdfWriter writer;
    writer.addPicturePage(jpeg, PdfWriter::Orientation::portrait);
    const QString path = writer.save(folder.filePath("variant.pdf")).path;
    // The exit code is checked before the file is opened, so a failing tool is not mistaken for a
    // missing picture.
    ASSERT_EQ(run("pdfimages", {"-j", path, folder.filePath("img")}).exitCode, 0);
    QFile extracted(folder.filePath("img-000.jpg"));
    ASSERT_TRUE(extracted.open(QIODevice::ReadOnly));
    EXPECT_TRUE(extracted.readAll() == jpeg);
}

// The lambda at the end makes each case name part of the test name, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, PdfWriterJpegVariants,
    ::testing::Values(VariantCase{"Baseline", [] { return encode(gradient(), ".jpg"); }},
                      VariantCase{"Progressive",
                                  [] {
                                      return encode(gradient(), ".jpg",
                                                    vips::VImage::option()->set("interlace", true));
                                  }},
                      VariantCase{"Greyscale", [] { return encode(grey(), ".jpg"); }},
                      VariantCase{"Cmyk",
                                  [] {
                                      // Exporting through the built-in CMYK profile turns three
                                      // bands into four; strip then leaves metadata such as that
                                      // profile out of the file.
                                      return encode(
                                          gradient().icc_export(vips::VImage::option()->set(
                                              "output_profile", "cmyk")),
                                          ".jpg", vips::VImage::option()->set("strip", true));
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

class PdfWriterPngVariants : public ::testing::TestWithParam<VariantCase> {};

// Whatever the PNG's layout, the pixels that reach the PDF are the pixels of the file.
TEST_P(PdfWriterPngVariants, EmbedsThePixelsWithoutLoss) {
    TempFolder folder;
    const QByteArray png = GetParam().make();
    PdfWriter writer;
    writer.addPicturePage(png, PdfWriter::Orientation::portrait);
    const QString path = writer.save(folder.filePath("variant.pdf")).path;
    ASSERT_EQ(run("pdfimages", {"-png", path, folder.filePath("img")}).exitCode, 0);
    using vips::VImage;
    // The reference is decoded from the PNG and not taken from the generator, because saving can
    // already change pixels: the palette case has to reduce 64 × 48 = 3072 different colours to at
    // most 256.
    VImage source = VImage::new_from_buffer(png.constData(), size_t(png.size()), "");
    if (source.has_alpha()) {
        // Alpha is the last band and is stored apart from the colours in the PDF, so it is dropped
        // here; the grey case goes from two bands to one.
        source = source.extract_band(0, VImage::option()->set("n", source.bands() - 1));
    }
    const VImage extracted =
        VImage::new_from_file(folder.filePath("img-000.png").toUtf8().constData());
    // Brings both sides to 8-bit sRGB, since grey, palette or 16-bit sources may be extracted in
    // another layout. Sixteen-bit pictures are therefore compared by their high byte only.
    const auto asRgb = [](const VImage& image) {
        return image.colourspace(VIPS_INTERPRETATION_sRGB).cast(VIPS_FORMAT_UCHAR);
    };
    EXPECT_EQ((asRgb(extracted) - asRgb(source)).abs().max(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PdfWriterPngVariants,
    ::testing::Values(VariantCase{"Rgb", [] { return encode(gradient(), ".png"); }},
                      VariantCase{"Grey", [] { return encode(grey(), ".png"); }},
                      VariantCase{"GreyWithAlpha",
                                  [] { return encode(grey().bandjoin(grey()), ".png"); }},
                      VariantCase{"SixteenBit",
                                  [] {
                                      // Multiplying gives floats, so a second cast is needed. The
                                      // largest value, 252 × 256 = 64512, still fits 16 bits, and
                                      // the low byte is always 0, so reducing to 8 bits gives back
                                      // 252 exactly.
                                      return encode(
                                          (gradient().cast(VIPS_FORMAT_USHORT) * 256)
                                              .cast(VIPS_FORMAT_USHORT)
                                              .copy(vips::VImage::option()->set(
                                                  "interpretation", VIPS_INTERPRETATION_RGB16)),
                                          ".png");
                                  }},
                      VariantCase{"Palette",
                                  [] {
                                      return encode(gradient(), ".png",
                                                    vips::VImage::option()->set("palette", true));
                                  }},
                      VariantCase{"Interlaced",
                                  [] {
                                      return encode(gradient(), ".png",
                                                    vips::VImage::option()->set("interlace", true));
                                  }},
                      VariantCase{"InterlacedWithAlpha",
                                  [] {
                                      return encode(gradient().bandjoin(grey()), ".png",
                                                    vips::VImage::option()->set("interlace", true));
                                  }},
                      VariantCase{"OneBit",
                                  [] {
                                      // The comparison yields only 0 and 255: columns 0 to 25 are
                                      // at most 100 and become black, the other 38 white. That is
                                      // why one bit per pixel is enough.
                                      return encode(grey() > 100, ".png",
                                                    vips::VImage::option()->set("bitdepth", 1));
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PdfWriterPicture, RefusesWhatIsNotAPicture) {
    PdfWriter writer;
    try {
        // The bytes start with a GIF signature, which must lead to a refusal whose hint names the
        // two accepted formats.
        writer.addPicturePage("GIF89a not supported here", PdfWriter::Orientation::portrait);
        FAIL();
    } catch (const ConversionException& error) {
        EXPECT_EQ(error.message(), "Could not create a PDF file from this picture.");
        EXPECT_EQ(*error.hint(), "Use a JPEG or PNG picture.");
    }
}

TEST(PdfWriterPicture, DamagedJpegIsReportedNotCrashed) {
    PdfWriter writer;
    try {
        writer.addPicturePage(
            QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 13) + QByteArray(40, 'x'),
            PdfWriter::Orientation::portrait);
        FAIL();
    } catch (const ConversionException& error) {
        EXPECT_EQ(error.message(), "Could not create a PDF file from this picture.");
        // The user sees the same message as for a file that is no picture; what the PDF library
        // reported is kept apart in causedBy, behind its prefix.
        ASSERT_TRUE(error.causedBy().has_value());
        EXPECT_TRUE(error.causedBy()->startsWith("libharu: ")) << error.causedBy()->toStdString();
    }
    // The writer stays usable after a recorded error.
    writer.addFlowingText({{"still fine"}});
    // A count of 1 also shows that the failed picture left no page behind.
    EXPECT_EQ(writer.pageCount(), 1);
    EXPECT_FALSE(writer.toBytes().isEmpty());
}

// ---- flowing text ----

QString fontsOf(const QString& path) {
    // pdffonts prints a row per font with its name, type, encoding and then whether it is embedded
    // and subset. The tests match whole rows, so they depend on that column order.
    return QString::fromUtf8(run("pdffonts", {path}).out);
}

// One word as pdftotext reports it, in points measured from the top-left corner of its page. The
// page number is not kept, so boxes from different pages can overlap.
struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
};

QList<Word> wordBoxes(const QString& path) {
    const QString html = QString::fromUtf8(run("pdftotext", {"-bbox", path, "-"}).out);
    // The text is the fifth capture although it is the first field of Word. It is taken as
    // printed, so characters that HTML escapes would stay escaped.
    static const QRegularExpression word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
        "yMax=\"([0-9.]+)\">([^<]*)</word>");
    QList<Word> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.append({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                      m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return words;
}

TEST(PdfWriterText, WrapsWordsToTheWidthAndFlowsOntoNewPages) {
    TempFolder folder;
    QStringList words;
    for (int i = 1; i <= 1500; ++i) {
        words.append(QStringLiteral("word%1").arg(i));
    }
    PdfWriter writer;
    writer.addFlowingText({{words.join(' '), false, 11, 2, QMarginsF(0, 0, 0, 8), {}}});
    const QString path = writer.save(folder.filePath("flow.pdf")).path;
    // The page count is still readable after saving and must agree with what pdfinfo finds in the
    // file.
    EXPECT_GE(writer.pageCount(), 2);
    EXPECT_EQ(pdfInfoValue(path, "Pages"), QString::number(writer.pageCount()));
    const QList<Word> boxes = wordBoxes(path);
    QStringList found;
    for (const Word& box : boxes) {
        found.append(box.text);
        // Boxes must stay within the 56 point page margins, here x 55.5 to 539.78 and y 53 to
        // 788.89. The vertical allowance is wider because box heights follow the font's ascent and
        // descent, not the ink.
        EXPECT_GE(box.xMin, 56 - 0.5) << box.text.toStdString();
        EXPECT_LE(box.xMax, 595.28 - 56 + 0.5) << box.text.toStdString();
        EXPECT_GE(box.yMin, 56 - 3) << box.text.toStdString();
        EXPECT_LE(box.yMax, 841.89 - 56 + 3) << box.text.toStdString();
    }
    // Comparing the whole list in order shows that no word was lost, repeated, split or moved at a
    // line or page break.
    EXPECT_EQ(found, words);
}

TEST(PdfWriterText, BreaksAWordWiderThanTheLine) {
    TempFolder folder;
    const QString longWord = QString(300, QLatin1Char('m'));
    PdfWriter writer;
    writer.addFlowingText({{"before " + longWord + " after"}});
    const QString path = writer.save(folder.filePath("long.pdf")).path;
    const QList<Word> boxes = wordBoxes(path);
    QString joined;
    for (const Word& box : boxes) {
        joined += box.text;
        EXPECT_LE(box.xMax, 595.28 - 56 + 0.5);
    }
    // Joined without separators the pieces must give back the input, so a break may neither drop a
    // letter nor add a hyphen.
    EXPECT_EQ(joined, "before" + longWord + "after");
    // "before" and "after" take one box each, which leaves at least two for the long word.
    EXPECT_GE(boxes.size(), 4);  // the long word took more than one line
}

TEST(PdfWriterText, WinAnsiTextUsesTheStandardFontsOnly) {
    TempFolder folder;
    PdfWriter writer;
    // The dash, curly quotes, euro sign, bullet and trade mark lie outside Latin-1 but do exist in
    // WinAnsi, so they must not bring in the fallback font.
    writer.addFlowingText(
        {{QStringLiteral("Caf\u00e9 \u2013 \u201Cquoted\u201D \u20AC5 \u2022 na\u00efve"), true,
          20},
         {QStringLiteral("Stra\u00dfe \u00bd \u00a9 \u2122")}});
    const QString path = writer.save(folder.filePath("latin.pdf")).path;
    EXPECT_FALSE(writer.embedsFallbackFont());
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(
        QStringLiteral("Caf\u00e9 \u2013 \u201Cquoted\u201D \u20AC5 \u2022 na\u00efve")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Stra\u00dfe \u00bd \u00a9 \u2122")))
        << text.toStdString();
    const QString fonts = fontsOf(path);
    EXPECT_TRUE(fonts.contains(QRegularExpression("Helvetica-Bold\\s+Type 1\\s+WinAnsi\\s+no")));
    // The leading newline ties the match to the start of a row, and the closing "no" means that
    // the font is not embedded.
    EXPECT_TRUE(fonts.contains(QRegularExpression("\\nHelvetica\\s+Type 1\\s+WinAnsi\\s+no")));
    EXPECT_FALSE(fonts.contains("DejaVu"));
}

TEST(PdfWriterText, GreekAndCyrillicAreDrawnWithTheEmbeddedFallback) {
    TempFolder folder;
    const QString greek = QStringLiteral(
        "\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1 \u03BA\u03CC\u03C3\u03BC\u03B5");
    const QString cyrillic =
        QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440");
    PdfWriter writer;
    writer.addFlowingText({{greek, true, 20}, {"Mixed: " + cyrillic + " and caf\u00e9"}});
    const QString path = writer.save(folder.filePath("scripts.pdf")).path;
    EXPECT_TRUE(writer.embedsFallbackFont());
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(greek)) << text.toStdString();
    // Latin, Cyrillic and an accented letter share this line, so a change of font within it must
    // not break up the extracted text.
    EXPECT_TRUE(text.contains("Mixed: " + cyrillic + QStringLiteral(" and caf\u00e9")))
        << text.toStdString();
    const QString fonts = fontsOf(path);
    // The two "yes" columns are embedded and subset: the file carries the font, but only the
    // glyphs it needs.
    EXPECT_TRUE(fonts.contains(
        QRegularExpression("DejaVuSans[-,A-Za-z]*\\s+CID TrueType\\s+Identity-H\\s+yes\\s+yes")))
        << fonts.toStdString();
}

TEST(PdfWriterText, WithoutTheFallbackFontOtherScriptsBecomeQuestionMarks) {
    TempFolder folder;
    // The fallback path points to no file, and with false as the third value no other installed
    // font steps in. The writer must accept this and not throw.
    PdfWriter writer({folder.filePath("missing.ttf"), QString(), false});
    writer.addFlowingText({{QStringLiteral("Greek \u03B1\u03B2\u03B3 ok")}});
    const QString path = writer.save(folder.filePath("plain.pdf")).path;
    EXPECT_FALSE(writer.embedsFallbackFont());
    EXPECT_TRUE(pdfText(path).contains("Greek ??? ok"));
    EXPECT_FALSE(fontsOf(path).contains("TrueType"));
    // Each character without a glyph gives one question mark in the text and one entry here, in
    // order of appearance.
    EXPECT_EQ(writer.charactersWithoutGlyph(), (QList<char32_t>{0x03B1, 0x03B2, 0x03B3}));
}

// Two Chinese characters, three Korean and four Japanese, with a Latin word between them that the
// standard fonts can draw.
const QString eastAsianText =
    QStringLiteral("\u6771\u4EAC Tokyo \uD55C\uAD6D\uC5B4 \u3072\u3089\u304C\u306A");

TEST(PdfWriterText, ChineseJapaneseAndKoreanAreDrawnWithAnInstalledTrueTypeFont) {
    TempFolder folder;
    PdfWriter writer;
    writer.addFlowingText({{eastAsianText, true, 20}, {QStringLiteral("Greek \u03B1 too")}});
    const QString path = writer.save(folder.filePath("cjk.pdf")).path;
    // An empty list means that a glyph was found for each character of both blocks.
    EXPECT_EQ(writer.charactersWithoutGlyph(), QList<char32_t>());
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(eastAsianText)) << text.toStdString();
    const QString fonts = fontsOf(path);
    // Greek from DejaVu, the rest from the CJK font of fonts-wqy-microhei (a TrueType
    // collection).
    EXPECT_TRUE(fonts.contains(QRegularExpression("DejaVuSans[-,A-Za-z]*\\s+CID TrueType")))
        << fonts.toStdString();
    EXPECT_TRUE(
        fonts.contains(QRegularExpression("WenQuanYiMicroHei\\S*\\s+CID TrueType\\s+"
                                          "Identity-H\\s+yes")))
        << fonts.toStdString();
}

TEST(PdfWriterText, CharactersNoFontCanDrawAreCountedAndTheDocumentIsStillWritten) {
    TempFolder folder;
    // Uses the regular fallback fonts but no search for others, so the Asian characters stay
    // without a glyph even on a machine whose installed font could draw them.
    PdfWriter writer(
        {PdfWriter::systemFallbackFonts().regular, PdfWriter::systemFallbackFonts().bold, false});
    writer.addFlowingText({{eastAsianText}, {QStringLiteral("\u6771 again")}});
    const QString path = writer.save(folder.filePath("boxes.pdf")).path;
    // The second block repeats U+6771, yet it is listed once: the list holds distinct characters
    // in order of first appearance, nine here.
    EXPECT_EQ(
        writer.charactersWithoutGlyph(),
        (QList<char32_t>{0x6771, 0x4EAC, 0xD55C, 0xAD6D, 0xC5B4, 0x3072, 0x3089, 0x304C, 0x306A}));
    EXPECT_EQ(pdfInfoValue(path, "Pages"), "1");
    EXPECT_TRUE(pdfText(path).contains("Tokyo"));
    EXPECT_FALSE(fontsOf(path).contains("WenQuanYi"));
}

TEST(PdfWriterText, NoBlocksGiveOneEmptyPage) {
    TempFolder folder;
    PdfWriter writer;
    // An empty list still has to start a page, so that the saved document has one.
    writer.addFlowingText({});
    const QString path = writer.save(folder.filePath("empty.pdf")).path;
    EXPECT_EQ(pdfInfoValue(path, "Pages"), "1");
    EXPECT_EQ(pdfText(path).trimmed(), "");
}

TEST(PdfWriterText, ListMarkerIndentsEveryLine) {
    TempFolder folder;
    QStringList words;
    for (int i = 0; i < 120; ++i) {
        words.append(QStringLiteral("item%1").arg(i));
    }
    PdfWriter writer;
    writer.addFlowingText(
        {{words.join(' '), false, 11, 0, QMarginsF(14, 0, 0, 4), QStringLiteral("\u2022  ")}});
    const QString path = writer.save(folder.filePath("list.pdf")).path;
    const QList<Word> boxes = wordBoxes(path);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.first().text, QStringLiteral("\u2022"));
    const double bulletLeft = boxes.first().xMin;
    // The block's left margin of 14 is added to the page margin of 56, which puts the marker at
    // 70.
    EXPECT_NEAR(bulletLeft, 56 + 14, 0.5);
    double textLeft = 1e9;
    // Skips the bullet and looks for the leftmost word of all lines.
    for (const Word& box : boxes.mid(1)) {
        textLeft = std::min(textLeft, box.xMin);
    }
    // Every line starts after the marker ("•  " in Helvetica 11 is about 10 pt wide).
    EXPECT_GT(textLeft, bulletLeft + 8);
    // The first word after the marker must itself be the leftmost one, so wrapped lines align with
    // it and do not slide back under the bullet.
    EXPECT_NEAR(textLeft, boxes[1].xMin, 0.01);
}

// ---- free pages for searchable scans ----

TEST(PdfWriterScanPage, StretchedPictureWithInvisibleText) {
    TempFolder folder;
    PdfWriter writer;
    writer.addPage(QSizeF(400, 300));
    // Unlike addPicturePage, this fills the given rectangle without keeping proportions: a square
    // of 40 × 40 covers 400 × 300.
    writer.drawPicture(encode(quadrants(40, 40), ".png"), QRectF(0, 0, 400, 300));
    // Drawing goes to the page added last. The text starts at x 20 and is stretched to a width of
    // 150, so its right edge must come out at 170.
    writer.drawInvisibleText("Searchable words", QPointF(20, 30), 12, 150.0);
    writer.addPage(QSizeF(200, 100));
    // Without a width the text keeps its natural length. Its first letter is Cyrillic, so
    // invisible text must also work beyond the standard fonts.
    writer.drawInvisibleText(QStringLiteral("\u0416 hidden"), QPointF(10, 10), 10);
    const QString path = writer.save(folder.filePath("scan.pdf")).path;

    EXPECT_EQ(pdfInfoValue(path, "Pages"), "2");
    // Naming a page range makes pdfinfo list the size of each page; without it, only the first
    // page's size is printed.
    const QString info = QString::fromUtf8(run("pdfinfo", {"-f", "1", "-l", "2", path}).out);
    EXPECT_TRUE(info.contains(QRegularExpression("Page +1 size: +400 x 300 pts")))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Page +2 size: +200 x 100 pts")))
        << info.toStdString();
    const QList<Word> boxes = wordBoxes(path);
    ASSERT_GE(boxes.size(), 2);
    EXPECT_EQ(boxes[0].text, "Searchable");
    EXPECT_EQ(boxes[1].text, "words");
    EXPECT_NEAR(boxes[0].xMin, 20, 0.5);
    EXPECT_NEAR(boxes[1].xMax, 170, 1.0);  // stretched to the given width
    EXPECT_TRUE(pdfText(path).contains(QStringLiteral("\u0416 hidden")));

    // Nothing of the text is painted: the picture's quadrants are untouched and the second
    // page stays white.
    PdfPageRenderer renderer;
    renderer.open(path);
    const QImage first = renderer.render(0, QSize(400, 300));
    // This samples pixel (39, 29), right where the invisible words start, so visible lettering
    // could show up here.
    EXPECT_EQ(colourAt(first, 0.1, 0.1), "red");
    EXPECT_EQ(colourAt(first, 0.9, 0.9), "yellow");
    const QImage second = renderer.render(1, QSize(200, 100));
    for (int y = 0; y < second.height(); ++y) {
        for (int x = 0; x < second.width(); ++x) {
            // ASSERT leaves the test at the first coloured pixel; EXPECT could report up to 200 ×
            // 100 = 20000 failures.
            ASSERT_EQ(second.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
        }
    }
}

TEST(PdfWriter, SaveNeverReplacesAnExistingFile) {
    TempFolder folder;
    folder.write("taken.pdf", "the user's own file");
    PdfWriter writer;
    writer.addFlowingText({{"new"}});
    // The name that save returns can differ from the one requested, so callers must go on with the
    // returned path.
    const WrittenFile saved = writer.save(folder.filePath("taken.pdf"));
    EXPECT_EQ(saved.path, folder.filePath("taken (1).pdf"));
    QFile original(folder.filePath("taken.pdf"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), "the user's own file");
    // Hidden files are counted too, so a temporary file left behind by saving would make this
    // fail.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

}  // namespace
