#include "services/ocr/searchable_pdf.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <vips/vips8>

#include "services/pdf/pdf_page_renderer.h"
#include "support/document_test_support.h"
#include "support/ocr_test_support.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "utils/conversion_exception.h"

namespace {

using namespace OcrTestSupport;

OcrWord word(const QString& text, int left, int top, int width, int height) {
    return {
        .text = text, .left = left, .top = top, .width = width, .height = height, .confidence = 90};
}

OcrPage pageOf(QSize size, const QList<OcrWord>& words) {
    OcrPage page;
    page.width = size.width();
    page.height = size.height();
    if (!words.isEmpty()) {
        page.lines.append(OcrLine{.paragraph = 0, .words = words});
    }
    return page;
}

struct WordBox {
    double xMin = 0;
    double yMin = 0;
};

// Where pdftotext finds each word, by its text.
QHash<QString, WordBox> wordBoxes(const QString& pdf) {
    const QString html =
        QString::fromUtf8(DocumentTestSupport::run("pdftotext", {"-bbox", pdf, "-"}).out);
    static const QRegularExpression wordLine(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="[0-9.]+">([^<]*)</word>)re");
    QHash<QString, WordBox> boxes;
    for (auto it = wordLine.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        boxes.insert(m.captured(3), {m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return boxes;
}

// The drawing operators of every page, decompressed by qpdf.
QString contentStreams(const QString& pdf) {
    QPDF document;
    document.processFile(QFile::encodeName(pdf).constData());
    QString content;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(document).getAllPages()) {
        Pl_Buffer buffer("page content");
        page.pipeContents(&buffer);
        const std::shared_ptr<Buffer> bytes = buffer.getBufferSharedPointer();
        content += QString::fromLatin1(reinterpret_cast<const char*>(bytes->getBuffer()),
                                       qsizetype(bytes->getSize()));
    }
    return content;
}

QImage renderedPage(const QString& pdf, int index, QSize pixels) {
    PdfPageRenderer renderer;
    renderer.open(pdf);
    return renderer.render(index, pixels);
}

TEST(SearchablePdf, FontSizeIsMostOfTheWordBoxHeight) {
    const struct {
        double boxHeight;
        double fontSize;
    } cases[] = {{40, 32.8}, {10, 8.2}, {1, 1}, {0.5, 1}, {731, 599.42}, {1000, 600}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(SearchablePdf::fontSizeFor(c.boxHeight), c.fontSize) << c.boxHeight;
    }
}

TEST(SearchablePdf, WordsAreInvisibleTextOverThePicture) {
    TempFolder folder;
    const QString picture = folder.write("page.png", pngBytes(blankPicture(QSize(800, 400))));
    const QString output = folder.filePath("out.pdf");
    const OcrPage page =
        pageOf(QSize(800, 400), {word("Alpha", 100, 50, 120, 40), word("Beta", 400, 200, 80, 1)});

    const WrittenFile written = SearchablePdf::write(output, {{picture, page}});

    EXPECT_EQ(written.path, output);
    EXPECT_EQ(written.bytes, QFileInfo(output).size());
    EXPECT_EQ(pdfPageSizes(output, 1), QList<QSizeF>{QSizeF(800, 400)});
    const QString content = contentStreams(output);
    EXPECT_TRUE(content.contains(QRegularExpression(R"(\b3 Tr\b)"))) << "no invisible text mode";
    EXPECT_TRUE(content.contains(QRegularExpression(R"(/F\w+ 32\.8 Tf)"))) << "no 32.8 pt text";
    EXPECT_TRUE(content.contains(QRegularExpression(R"(/F\w+ 1 Tf)"))) << "no 1 pt text";
    // Selecting the text finds each word where it was recognised.
    const auto boxes = wordBoxes(output);
    ASSERT_TRUE(boxes.contains("Alpha") && boxes.contains("Beta"))
        << boxes.keys().join(' ').toStdString();
    EXPECT_NEAR(boxes["Alpha"].xMin, 100, 0.5);
    EXPECT_NEAR(boxes["Alpha"].yMin, 50, 3);
    EXPECT_NEAR(boxes["Beta"].xMin, 400, 0.5);
    EXPECT_NEAR(boxes["Beta"].yMin, 200, 1);
    // …while the page shows only the picture.
    const QImage shown = renderedPage(output, 0, QSize(800, 400));
    ASSERT_FALSE(shown.isNull());
    for (int y = 0; y < shown.height(); y += 2) {
        for (int x = 0; x < shown.width(); x += 2) {
            ASSERT_EQ(qGray(shown.pixel(x, y)), 255) << "painted at " << x << "," << y;
        }
    }
}

TEST(SearchablePdf, PicturesLargerThanAPdfPageShrinkWithTheirWords) {
    TempFolder folder;
    const QString picture = folder.write("banner.png", pngBytes(blankPicture(QSize(15000, 150))));
    const QString output = folder.filePath("out.pdf");
    const OcrPage page = pageOf(QSize(15000, 150), {word("Far", 14000, 50, 200, 40)});

    SearchablePdf::write(output, {{picture, page}});

    // 14,400 points is the most a page side may have; the scale is 0.96.
    EXPECT_EQ(pdfPageSizes(output, 1), QList<QSizeF>{QSizeF(14400, 144)});
    const auto boxes = wordBoxes(output);
    ASSERT_TRUE(boxes.contains("Far"));
    EXPECT_NEAR(boxes["Far"].xMin, 13440, 0.5);
    EXPECT_NEAR(boxes["Far"].yMin, 48, 3);
    EXPECT_TRUE(contentStreams(output).contains(QRegularExpression(R"(31\.48\d* Tf)")));
}

TEST(SearchablePdf, PagesWithoutASizeAreLeftOut) {
    TempFolder folder;
    const QString picture = folder.write("page.png", pngBytes(blankPicture(QSize(300, 200))));
    const QString output = folder.filePath("out.pdf");
    SearchablePdf::write(output,
                         {{picture, pageOf(QSize(0, 0), {word("Lost", 1, 1, 5, 5)})},
                          {picture, pageOf(QSize(300, 200), {word("Kept", 10, 10, 50, 20)})}});
    EXPECT_EQ(DocumentTestSupport::pdfInfoValue(output, "Pages"), "1");
    EXPECT_EQ(DocumentTestSupport::pdfText(output).simplified(), "Kept");
}

// A picture in the given encoding, dark on its left half, light on its right.
struct PictureFormatCase {
    const char* name;
    const char* suffix;
    int orientation;  // EXIF orientation stored with the picture
};

class SearchablePdfPictureFormat : public ::testing::TestWithParam<PictureFormatCase> {};

TEST_P(SearchablePdfPictureFormat, ShowsThePictureAsStored) {
    const PictureFormatCase& c = GetParam();
    TempFolder folder;
    const vips::VImage halves = vips::VImage::black(60, 60).embed(
        0, 0, 120, 60, vips::VImage::option()->set("background", std::vector<double>{255}));
    vips::VImage colour =
        vips::VImage::bandjoin({halves, halves, halves})
            .cast(VIPS_FORMAT_UCHAR)
            .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    if (c.orientation != 1) {
        colour = colour.copy();
        colour.set(VIPS_META_ORIENTATION, c.orientation);
    }
    const QString picture = folder.filePath(QString("picture") + c.suffix);
    colour.write_to_file(picture.toUtf8().constData());
    const QString output = folder.filePath("out.pdf");

    SearchablePdf::write(output, {{picture, pageOf(QSize(120, 60), {word("Half", 5, 5, 40, 20)})}});

    // The words were found in the stored pixels, so the page must show those: a picture
    // turned upright by its orientation tag would put its dark half at the top.
    EXPECT_EQ(pdfPageSizes(output, 1), QList<QSizeF>{QSizeF(120, 60)});
    const QImage shown = renderedPage(output, 0, QSize(120, 60));
    ASSERT_FALSE(shown.isNull());
    EXPECT_LT(qGray(shown.pixel(20, 45)), 60);
    EXPECT_GT(qGray(shown.pixel(100, 15)), 200);
    EXPECT_EQ(DocumentTestSupport::pdfText(output).simplified(), "Half");
}

const PictureFormatCase pictureFormatCases[] = {
    {"Png", ".png", 1},  {"Jpeg", ".jpg", 1},  {"JpegTaggedSideways", ".jpg", 6},
    {"Tiff", ".tif", 1}, {"WebP", ".webp", 1}, {"Gif", ".gif", 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, SearchablePdfPictureFormat, ::testing::ValuesIn(pictureFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SearchablePdf, AFailureIsLoggedAndReportedAsNotWritten) {
    TempFolder folder;
    const QString notAPicture = folder.write("page.png", "no picture here");
    const QString output = folder.filePath("out/scan.pdf");
    QDir().mkpath(folder.filePath("out"));
    for (const QString& picture : {folder.filePath("gone.png"), notAPicture}) {
        ::testing::internal::CaptureStdout();
        try {
            SearchablePdf::write(output,
                                 {{picture, pageOf(QSize(100, 100), {word("x", 1, 1, 5, 5)})}});
            ADD_FAILURE() << "expected a failure for " << picture.toStdString();
        } catch (const OcrUnavailableException& error) {
            EXPECT_EQ(error.message(), "The searchable PDF could not be written.");
            EXPECT_EQ(error.hint(),
                      "One of the scanned pages could not be embedded. Try converting the pages to "
                      "images first.");
        }
        const QString log = QString::fromStdString(::testing::internal::GetCapturedStdout());
        EXPECT_TRUE(log.startsWith("Searchable PDF assembly failed for " + output + ": "))
            << log.toStdString();
        EXPECT_EQ(QDir(folder.filePath("out")).entryList(QDir::Files | QDir::Hidden),
                  QStringList());
    }
}

}  // namespace
