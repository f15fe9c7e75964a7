// The PDF tools screen driven as a user drives it, on the real engine, with PDFs made by other
// producers: the files are dropped on the screen, the tool is run from its bottom bar, and the
// outputs are read back with poppler's tools.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>

#include "state/pdf_tools_notifier.h"
#include "support/pdf_fixtures.h"
#include "support/user_pdfs.h"
#include "ui/screens/pdf_tools/pdf_result_panel.h"
#include "ui/screens/pdf_tools/pdf_tools_bottom_bar.h"
#include "ui/screens/pdf_tools/pdf_tools_screen.h"
#include "ui/screens/preview/preview_screen.h"
#include "ui/window_fixture.h"

namespace {

// Each test makes its PDFs in the temporary folder first, then opens the tools, drops the files,
// runs the tool and reads the output files back. The state is used to find the outputs, and the
// widgets are checked for what the user is told.
class PdfToolsEndToEndTest : public WindowTest {
protected:
    PdfToolsScreen* openTools() {
        start();
        QTest::mouseClick(find<QWidget>("pdfToolsCard"), Qt::LeftButton);
        return visible<PdfToolsScreen>("pdfToolsScreen");
    }

    // Refers to the notifier's current state, so calling it again after a run shows the new status
    // and outputs.
    const PdfToolsState& state() { return registry->pdfTools().state(); }

    // Presses the tool's button and waits for the run to end.
    void runFromTheBar(PdfToolsScreen* screen) {
        QPushButton* run = screen->bottomBar()->runButton();
        // A disabled button would ignore the click and leave the status as it was, and the wait
        // below would then end at once.
        ASSERT_TRUE(run->isEnabled());
        QTest::mouseClick(run, Qt::LeftButton);
        // Any status other than running ends the wait, a failure included, so callers must still
        // check for finished. The limit is two minutes because the real engine does the work.
        ASSERT_TRUE(
            processEventsUntil([&] { return state().status != PdfToolStatus::running; }, 120000));
        // Gives updates that are still queued a turn, so that the result panel is up to date when
        // the caller reads it.
        QCoreApplication::processEvents();
    }
};

TEST_F(PdfToolsEndToEndTest, MergesAQtPrintoutAndAGhostscriptFileIntoOne) {
    const QString qtPdf = folder.filePath("letter.pdf");
    UserPdfs::writeQtPdf(qtPdf, {"Letter printed from Qt", "Second page of the letter"});
    const QString gsPdf = folder.filePath("minutes.pdf");
    // The outer list holds pages and the inner one the pieces of text on a page, so this file has
    // a single page.
    UserPdfs::writeGhostscriptPdf(gsPdf, {{"Minutes", "of", "the", "meeting"}});

    PdfToolsScreen* screen = openTools();
    ASSERT_NE(screen, nullptr);
    // The order of the drop is the order of the merge: the letter's two pages come first and the
    // minutes become page 3.
    dropOn(find<QWidget>("pdfDropZone"), {QUrl::fromLocalFile(qtPdf), QUrl::fromLocalFile(gsPdf)});
    EXPECT_EQ(shownText("pdfReadyTitle"), QString("Ready to merge 2 PDFs"));
    runFromTheBar(screen);

    ASSERT_EQ(state().status, PdfToolStatus::finished)
        << state().errorMessage.value_or("").toStdString();
    EXPECT_EQ(shownText("pdfResultHeadline"), QString("Merged into one PDF"));
    ASSERT_EQ(state().outputPaths.size(), 1);
    const QString merged = state().outputPaths.front();
    // The output takes its name and its folder from the first input, which is why the letter and
    // not the minutes appears in it.
    EXPECT_EQ(QFileInfo(merged).fileName(), QString("letter merged.pdf"));
    EXPECT_EQ(QFileInfo(merged).absolutePath(), QFileInfo(qtPdf).absolutePath());
    EXPECT_EQ(PdfFixtures::pdfInfo(merged, "Pages"), QString("3"));
    EXPECT_TRUE(UserPdfs::pageTextFlat(merged, 1).contains("Letter printed from Qt"));
    EXPECT_TRUE(UserPdfs::pageTextFlat(merged, 2).contains("Second page of the letter"));
    EXPECT_TRUE(UserPdfs::pageTextFlat(merged, 3).contains("Minutes"));
    // The inputs are untouched.
    EXPECT_EQ(PdfFixtures::pageCount(qtPdf), 2);
    EXPECT_EQ(PdfFixtures::pageCount(gsPdf), 1);

    EXPECT_EQ(visible<QPushButton>("pdfSave")->text(), QString("Save a copy"));
    // The answer for the save dialog must be in place before the click that asks for it.
    dialogs->nextSaveName = folder.filePath("copy.pdf");
    QTest::mouseClick(visible<QPushButton>("pdfSave"), Qt::LeftButton);
    // The message tells that the copy has been written, so the test waits for it before counting
    // the copy's pages.
    ASSERT_TRUE(processEventsUntil([&] { return !snack().isEmpty(); }, 10000));
    EXPECT_EQ(snack(), QString("Saved to %1").arg(folder.filePath("copy.pdf")));
    EXPECT_EQ(PdfFixtures::pageCount(folder.filePath("copy.pdf")), 3);

    QTest::mouseClick(visible<QPushButton>("pdfView"), Qt::LeftButton);
    auto* preview = visible<PreviewScreen>("previewScreen");
    ASSERT_NE(preview, nullptr);
    // Being visible is not enough: the preview has to be the page on top of the navigation.
    EXPECT_EQ(app->window().navigation().top(), preview);
}

TEST_F(PdfToolsEndToEndTest, CompressesAScannedPhotoAndSaysHowMuchItSaved) {
    // A detailed photo at 300 ppi on its page, packed the way img2pdf packs scans: the JPEG
    // is stored as it is.
    const QString jpeg = folder.write("holiday.jpg", PdfFixtures::photoJpeg(2400, 1800, 11, 95));
    const QString photoPdf = folder.filePath("holiday.pdf");
    QProcess img2pdf;
    // At 300 dots per inch, 2400 × 1800 pixels make a page of 8 × 6 inches. The test needs the
    // img2pdf program; if it cannot be started, the wait returns false and the test stops here.
    img2pdf.start("img2pdf", {"--imgsize", "300dpi", jpeg, "-o", photoPdf});
    ASSERT_TRUE(img2pdf.waitForFinished(60000));
    ASSERT_EQ(img2pdf.exitCode(), 0) << img2pdf.readAllStandardError().toStdString();

    PdfToolsScreen* screen = openTools();
    ASSERT_NE(screen, nullptr);
    // The tool is chosen before the drop, so the ready text already speaks of compressing.
    QTest::mouseClick(find<QPushButton>("tool-compress"), Qt::LeftButton);
    dropOn(find<QWidget>("pdfDropZone"), {QUrl::fromLocalFile(photoPdf)});
    EXPECT_EQ(shownText("pdfReadyTitle"), QString("Ready to compress 1 file"));
    runFromTheBar(screen);

    ASSERT_EQ(state().status, PdfToolStatus::finished)
        << state().errorMessage.value_or("").toStdString();
    ASSERT_EQ(state().outputPaths.size(), 1);
    const QString compressed = state().outputPaths.front();
    EXPECT_EQ(QFileInfo(compressed).fileName(), QString("holiday compressed.pdf"));
    const qint64 before = QFileInfo(photoPdf).size();
    const qint64 after = QFileInfo(compressed).size();
    EXPECT_LT(after, before);
    // The headline gives the bytes saved and not the new size. It is built from the real file
    // sizes, because the exact saving depends on the engine.
    EXPECT_EQ(shownText("pdfResultHeadline"),
              QString("Compressed by %1").arg(Helpers::formatBytes(before - after)));
    EXPECT_EQ(PdfFixtures::pdfInfo(compressed, "Pages"), QString("1"));
    EXPECT_TRUE(isShown("pdfStartAnother"));
    EXPECT_EQ(visible<QPushButton>("pdfDone")->text(), QString("Done"));

    // "Done" leaves, and the next visit starts afresh with the same tool.
    QTest::mouseClick(visible<QPushButton>("pdfDone"), Qt::LeftButton);
    EXPECT_TRUE(processEventsUntil([&] { return isShown("homeScreen"); }, 5000));
    EXPECT_EQ(state().status, PdfToolStatus::idle);
    EXPECT_TRUE(state().outputPaths.isEmpty());
    // Leaving clears the run and its outputs but not the chosen tool.
    EXPECT_EQ(state().kind, PdfToolKind::compress);
}

}  // namespace
