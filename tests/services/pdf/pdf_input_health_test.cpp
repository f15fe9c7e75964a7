/*
 * Opens PDFs that the fixtures write into a temporary folder and checks the verdict each one gets.
 * A file that opens, intact or repaired, must come with a document holding its full page count. A
 * refused file must come with no document and a problem text instead. The last test takes the
 * throwing route, where a refusal reaches the caller as a ConversionException.
 */
#include "services/pdf/pdf_input_health.h"

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include "support/pdf_fixtures.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "utils/conversion_exception.h"

namespace {

using BadPdf = PdfFixtures::BadPdf;
using Verdict = PdfInputHealth::Verdict;

TEST(PdfInputHealth, SoundAndFullyRecoveredFilesOpenWithEveryPage) {
    const TempFolder folder;
    const QString sound = folder.filePath("sound.pdf");
    PdfFixtures::writeTextPdf(sound, {"One", "Two", "Three"});
    const QString shifted = folder.filePath("shifted.pdf");
    PdfFixtures::writeShiftedCopy(sound, shifted);

    const PdfInputHealth::Opened intact = PdfInputHealth::open(sound);
    EXPECT_EQ(intact.verdict, Verdict::intact);
    EXPECT_EQ(intact.pageCount, 3);
    // ASSERT stops the test here on null; the next line dereferences the pointer and would crash
    // the run.
    ASSERT_NE(intact.document, nullptr);
    EXPECT_EQ(intact.document->getAllPages().size(), 3u);

    const PdfInputHealth::Opened repaired = PdfInputHealth::open(shifted);
    EXPECT_EQ(repaired.verdict, Verdict::repaired);
    EXPECT_EQ(repaired.pageCount, 3);
    ASSERT_NE(repaired.document, nullptr);
    EXPECT_EQ(PdfInputHealth::repairedNote(shifted),
              "shifted.pdf was slightly damaged and has been repaired.");
}

TEST(PdfInputHealth, RefusesFilesThatLostPagesOrAreNoPdf) {
    const struct {
        BadPdf kind;
        Verdict verdict;
    } cases[] = {
        {BadPdf::empty, Verdict::notPdf},          {BadPdf::pngRenamed, Verdict::notPdf},
        {BadPdf::truncatedHalf, Verdict::damaged}, {BadPdf::linearizedHalf, Verdict::damaged},
        {BadPdf::encrypted, Verdict::encrypted},   {BadPdf::onlyPageMissing, Verdict::damaged},
    };
    const TempFolder folder;
    for (const auto& c : cases) {
        // All rows share the same checks, so the trace adds the kind's number to a failure to show
        // which row broke.
        SCOPED_TRACE(static_cast<int>(c.kind));
        const QString path = folder.filePath(QStringLiteral("bad %1.pdf").arg(int(c.kind)));
        PdfFixtures::writeBadPdf(c.kind, path);
        const PdfInputHealth::Opened opened = PdfInputHealth::open(path);
        EXPECT_EQ(opened.verdict, c.verdict);
        EXPECT_FALSE(opened.usable());
        EXPECT_EQ(opened.document, nullptr);
        EXPECT_FALSE(opened.problem.isEmpty()) << "the log says what qpdf found";
    }
    // A path with no file behind it gets the same verdict as an empty file.
    EXPECT_EQ(PdfInputHealth::open(folder.filePath("never written.pdf")).verdict, Verdict::notPdf);
}

TEST(PdfInputHealth, RequireRaisesTheCallersMessageWithAPlainHint) {
    const TempFolder folder;
    const QString path = folder.filePath("locked.pdf");
    PdfFixtures::writeBadPdf(BadPdf::encrypted, path);
    try {
        PdfInputHealth::require(path, QStringLiteral("This PDF could not be opened."),
                                QStringLiteral("A test"));
        // Reached only if require returns normally; without it a missing exception would pass
        // unnoticed.
        FAIL() << "no exception";
    } catch (const ConversionException& error) {
        // The displayed text joins the caller's message and the hint with a newline, and the hint
        // names the file without its folder.
        EXPECT_EQ(error.displayMessage(),
                  "This PDF could not be opened.\n"
                  "locked.pdf is protected by a password; remove the password in a PDF viewer, "
                  "then try again.");
    }
}

}  // namespace
