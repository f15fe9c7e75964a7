// ferrowick-convert recognising a scanned PDF with the real engine: the whole road from the
// command line through the queue, the document converter and text recognition.
#include <gtest/gtest.h>

#include <QDir>

#include "support/cli_runner.h"
#include "support/ocr_test_support.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace {

using namespace OcrTestSupport;

TEST(CliOcr, ScannedPdfBecomesSearchable) {
    TempFolder folder;
    const vips::VImage page = textPicture(pageSentences[1], 1300, 50);
    const QString scan = folder.write("scan.pdf", scannedPdf({scannedPageAt200Dpi(page)}));
    const QString out = folder.makeFolder("out");

    const CliRun run = runCli({"--to", "pdfocr", "--output-dir", out, scan}, folder.path());

    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    const QStringList outputs = QDir(out).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(outputs.size(), 1) << outputs.join(", ").toStdString();
    const QString searchable = QDir(out).filePath(outputs[0]);
    const QString found = pdfTextInDrawingOrder(searchable);
    EXPECT_LT(characterErrorRate(found, pageSentences[1]), 0.02) << found.toStdString();
    EXPECT_EQ(pdfPageSizes(searchable, 1), QList<QSizeF>{QSizeF(page.width(), page.height())});
}

}  // namespace
