/*
 * Lays hand-made word layers over small PDFs with SearchablePdf::overlay and reads the results
 * back with qpdf and poppler's tools. The tests cover a plain page beside a layered one, a page
 * with /Rotate, and a layer that is not a PDF. Layers are written from an OcrPage with known word
 * boxes, so no recognition engine takes part. Overlay counts pages from 0, while the text helper
 * counts them from 1.
 */
#include "services/ocr/searchable_pdf.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "services/pdf/pdf_writer.h"
#include "support/document_test_support.h"
#include "support/ocr_test_support.h"
#include "support/pdf_fixtures.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "support/user_pdfs.h"
#include "utils/conversion_exception.h"

namespace {

using namespace OcrTestSupport;

// Places the words on one line at a fixed pitch of 120 pixels, each 100 wide, which leaves gaps of
// 20. The fourth word starts at 40 + 120 * 3 = 400 and ends at 500. The boxes are not checked
// against `pixels`, so the caller must choose a page large enough.
OcrPage lineOf(QSize pixels, const QStringList& words, int top) {
    OcrLine line;
    for (qsizetype i = 0; i < words.size(); ++i) {
        line.words.append({.text = words[i],
                           .left = 40 + 120 * int(i),
                           .top = top,
                           .width = 100,
                           .height = 30,
                           .confidence = 90});
    }
    OcrPage page;
    page.width = pixels.width();
    page.height = pixels.height();
    page.lines.append(line);
    return page;
}

// A copy of `source` whose page 1 is shown turned by /Rotate.
void writeRotated(const QString& source, const QString& path, int degrees) {
    QPDF pdf;
    pdf.processFile(QFile::encodeName(source).constData());
    // The page handle refers to the object inside `pdf`, so replacing the key here changes what
    // the writer stores.
    QPDFPageDocumentHelper(pdf).getAllPages().front().getObjectHandle().replaceKey(
        "/Rotate", QPDFObjectHandle::newInteger(degrees));
    // QPDF still reads from the source while writing, so `path` must name a different file.
    QPDFWriter writer(pdf, QFile::encodeName(path).constData());
    writer.write();
}

TEST(SearchablePdf, OverlayKeepsEveryPageAndItsContentAndAddsTheLayerWhereAsked) {
    const TempFolder folder;
    const QString input = folder.filePath("input.pdf");
    PdfFixtures::writeTextPdf(input, {"Kept page one", "Kept page two"});
    const QString layer = folder.filePath("layer.pdf");
    // A layer the size of the page at 200 dpi: A4-sized fixture pages.
    const QList<QSizeF> sizes = pdfPageSizes(input, 2);
    // PDF sizes are in points, 72 to the inch: a width of 595 points becomes 595 * 200 / 72,
    // rounded to 1653 pixels.
    const QSize pixels(qRound(sizes[1].width() * 200 / 72), qRound(sizes[1].height() * 200 / 72));
    writeWordLayer(layer, lineOf(pixels, {"laid", "over", "page", "two"}, 600), pixels, 200);

    const QString output = folder.filePath("out.pdf");
    // Key 1 is the second page; the first has no entry and must come out unchanged.
    const WrittenFile written = SearchablePdf::overlay(output, input, {{1, layer}});

    EXPECT_EQ(written.path, output);
    EXPECT_EQ(written.bytes, QFileInfo(output).size());
    EXPECT_EQ(pdfPageSizes(output, 2), sizes);
    const QList<QList<QByteArray>> before = UserPdfs::contentStreams(input);
    const QList<QList<QByteArray>> after = UserPdfs::contentStreams(output);
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[0], before[0]);  // no layer: untouched
    // Page 2: its own streams, byte for byte, between the state guard and the layer.
    ASSERT_EQ(after[1].size(), before[1].size() + 2);
    // With one original stream the output has three, and mid(1, 1) picks the middle one.
    EXPECT_EQ(after[1].mid(1, before[1].size()), before[1]);
    EXPECT_EQ(UserPdfs::pageTextFlat(output, 1), "Kept page one");
    EXPECT_EQ(UserPdfs::pageTextFlat(output, 2), "Kept page two laid over page two");
}

TEST(SearchablePdf, ALayerFollowsTheTurnOfARotatedPage) {
    const TempFolder folder;
    const QString upright = folder.filePath("upright.pdf");
    PdfFixtures::writeTextPdf(upright, {""});
    const QString rotated = folder.filePath("rotated.pdf");
    writeRotated(upright, rotated, 90);
    // The page as it is shown is landscape, and so is the picture recognition read.
    const QSizeF stored = pdfPageSizes(rotated, 1).front();
    // The sides are swapped because the stored page is portrait: a height of 842 points gives a
    // picture 2339 pixels wide.
    const QSize pixels(qRound(stored.height() * 200 / 72), qRound(stored.width() * 200 / 72));
    // Guards the swap: were the size already given as shown, the picture would come out portrait
    // and the test would no longer describe a turned page.
    ASSERT_GT(pixels.width(), pixels.height());
    const QString layer = folder.filePath("layer.pdf");
    writeWordLayer(layer, lineOf(pixels, {"sideways", "page", "reads", "upright"}, 300), pixels,
                   200);

    const QString output = folder.filePath("out.pdf");
    SearchablePdf::overlay(output, rotated, {{0, layer}});

    // pdftotext reads the words in a line as the page is shown.
    EXPECT_EQ(UserPdfs::pageTextFlat(output, 1), "sideways page reads upright");
    // And the word lies along the shown page's width: wider than high.
    const QString boxes =
        QString::fromUtf8(DocumentTestSupport::run("pdftotext", {"-bbox", output, "-"}).out);
    // The groups capture xMin, yMin, xMax and yMax in that order, so 3 minus 1 is the width and 4
    // minus 2 the height.
    const QRegularExpression word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">sideways</word>)re");
    const QRegularExpressionMatch match = word.match(boxes);
    ASSERT_TRUE(match.hasMatch()) << boxes.toStdString();
    // A layer that ignored /Rotate would run along the stored page, making this box higher than
    // wide.
    EXPECT_GT(match.captured(3).toDouble() - match.captured(1).toDouble(),
              match.captured(4).toDouble() - match.captured(2).toDouble());
}

TEST(SearchablePdf, AFailureIsLoggedAndToldPlainly) {
    const TempFolder folder;
    const QString input = folder.filePath("input.pdf");
    PdfFixtures::writeTextPdf(input, {"One page"});
    const QString notAPdf = folder.write("layer.pdf", "no pdf here");
    const QString output = folder.filePath("out.pdf");
    ::testing::internal::CaptureStdout();
    try {
        SearchablePdf::overlay(output, input, {{0, notAPdf}});
        FAIL() << "no exception";
    } catch (const OcrUnavailableException& error) {
        EXPECT_EQ(error.message(), "The searchable PDF could not be written.");
        EXPECT_EQ(error.hint(),
                  "One of the scanned pages could not be embedded. Try converting the pages to "
                  "images first.");
    }
    const QString log = QString::fromStdString(::testing::internal::GetCapturedStdout());
    // The log names the output and goes on to the cause, while the message for the user holds
    // neither.
    EXPECT_TRUE(log.startsWith("Searchable PDF assembly failed for " + output + ": "))
        << log.toStdString();
    EXPECT_FALSE(QFileInfo::exists(output));
    // The two files are the input and the false layer. Hidden files count too, so a temporary file
    // left beside the output would make three.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

}  // namespace
