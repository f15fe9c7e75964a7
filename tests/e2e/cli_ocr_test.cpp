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
    // The page keeps its size: the picture's pixels at 200 dpi.
    EXPECT_EQ(pdfPageSizes(searchable, 1),
              QList<QSizeF>{QSizeF(page.width() * 72.0 / 200, page.height() * 72.0 / 200)});
}

TEST(CliOcr, LanguagesAreChosenAmongTheInstalledOnes) {
    TempFolder folder;
    const QString picture = folder.write("page.png", pngBytes(textPicture(pageSentences[0])));
    const QString out = folder.makeFolder("out");

    const CliRun missing = runCli(
        {"--to", "txt", "--ocr-lang", "eng+xyz", "--output-dir", out, picture}, folder.path());
    EXPECT_EQ(missing.exitCode, 2);
    // The installed languages are listed; English is always among them here.
    const qsizetype listed = missing.err.indexOf("no recognition data for xyz; installed: ");
    EXPECT_GE(listed, 0) << missing.err.toStdString();
    EXPECT_TRUE(missing.err.mid(listed).contains("eng")) << missing.err.toStdString();
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());

    const CliRun english =
        runCli({"--to", "txt", "--ocr-lang", "eng", "--output-dir", out, picture}, folder.path());
    EXPECT_EQ(english.exitCode, 0) << english.err.toStdString();
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 1);
}

}  // namespace
