/*
 * Opens small PDFs with the renderer and checks page count, page sizes, rendered pixels and the
 * messages given on failure. The PDFs come from PdfWriter, so these tests also depend on that
 * class working. A last group feeds it a missing, a non-PDF and a locked file.
 */
#include "services/pdf/pdf_page_renderer.h"

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include "services/pdf/pdf_writer.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "utils/conversion_exception.h"

namespace {

// Gives two pages of different sizes: flowing text does not continue on the 300 × 200 page but
// starts an A4 page of its own.
QString twoPagePdf(const TempFolder& folder) {
    PdfWriter writer;
    writer.addPage(QSizeF(300, 200));
    writer.addFlowingText({{"Some text on an A4 page"}});
    return writer.save(folder.filePath("two.pdf")).path;
}

TEST(PdfPageRenderer, ReadsPageCountAndSizesInPoints) {
    TempFolder folder;
    PdfPageRenderer renderer;
    EXPECT_FALSE(renderer.isOpen());
    renderer.open(twoPagePdf(folder));
    EXPECT_TRUE(renderer.isOpen());
    ASSERT_EQ(renderer.pageCount(), 2);
    EXPECT_EQ(renderer.pageSizePoints(0), QSizeF(300, 200));
    EXPECT_NEAR(renderer.pageSizePoints(1).width(), 595.28, 0.01);
    EXPECT_NEAR(renderer.pageSizePoints(1).height(), 841.89, 0.01);
    // An index past the end throws here, whereas render answers the same index with a null image.
    EXPECT_THROW(renderer.pageSizePoints(2), std::out_of_range);
    renderer.close();
    EXPECT_EQ(renderer.pageCount(), 0);
}

TEST(PdfPageRenderer, RendersOntoWhiteAtTheRequestedSize) {
    TempFolder folder;
    PdfPageRenderer renderer;
    renderer.open(twoPagePdf(folder));
    const QImage blank = renderer.render(0, QSize(150, 100));
    ASSERT_EQ(blank.size(), QSize(150, 100));
    EXPECT_EQ(blank.format(), QImage::Format_RGB888);
    EXPECT_EQ(blank.pixelColor(75, 50), QColor(Qt::white));  // not transparent black
    const QImage text = renderer.render(1, QSize(595, 842));
    int dark = 0;
    // At about one pixel per point this window covers 150 × 40 = 6000 pixels around the first
    // line.
    for (int y = 50; y < 90; ++y) {
        for (int x = 50; x < 200; ++x) {
            dark += text.pixelColor(x, y).lightness() < 128;
        }
    }
    EXPECT_GT(dark, 20);  // the text is drawn near the top-left margin
    EXPECT_TRUE(renderer.render(2, QSize(10, 10)).isNull());
    EXPECT_TRUE(renderer.render(0, QSize(0, 10)).isNull());
}

void expectOpenFailure(const QString& path, const QString& message) {
    PdfPageRenderer renderer;
    try {
        renderer.open(path);
        FAIL() << "expected a failure";
    } catch (const ConversionException& error) {
        EXPECT_EQ(error.message(), message);
    }
    // Also runs after the exception was caught: a failed open must leave the renderer closed.
    EXPECT_FALSE(renderer.isOpen());
}

TEST(PdfPageRenderer, ReadableReasonsWhenAFileCannotBeOpened) {
    TempFolder folder;
    expectOpenFailure(folder.filePath("missing.pdf"), "The PDF file could not be found.");
    expectOpenFailure(folder.write("text.pdf", "plain words, no PDF"),
                      "This PDF could not be opened.");

    QPDF pdf;
    pdf.processFile(twoPagePdf(folder).toLocal8Bit().constData());
    const QString locked = folder.filePath("locked.pdf");
    // The locked copy needs its own path, because qpdf still reads from the source while it
    // writes.
    QPDFWriter writer(pdf, locked.toLocal8Bit().constData());
    writer.setR6EncryptionParameters("secret", "owner", true, true, true, true, true, true,
                                     qpdf_r3p_full, true);
    writer.write();
    expectOpenFailure(locked, "This PDF is protected by a password.");
}

}  // namespace
