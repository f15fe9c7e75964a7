// The PDF tools through ferrowick-convert: names, notes, exit codes and usage errors.
#include <gtest/gtest.h>

#include <QDir>

#include "support/cli_runner.h"
#include "support/media_clips.h"
#include "support/pdf_fixtures.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace {

// Drives merge, split and compress, and the two conversions that start from a PDF, through the
// command line, then compares exit codes, messages and the files produced. Sources are small PDFs
// with a known number of pages, so a result can be checked by counting its pages. Each test works
// in its own scratch folder, which is also the program's working directory; that is why inputs and
// the output folder can be given as bare names.
QString pdfWithPages(const TempFolder& folder, const QString& name, int pages) {
    QStringList texts;
    for (int page = 1; page <= pages; ++page) {
        // Pages count from 1: for report.pdf with 10 pages the texts run from "report.pdf page 1"
        // to "report.pdf page 10".
        texts.append(QStringLiteral("%1 page %2").arg(name).arg(page));
    }
    PdfFixtures::writeTextPdf(folder.filePath(name), texts);
    return folder.filePath(name);
}

// The three commands run in turn on the same inputs and share one output folder; the endings
// "merged", "1-3" and "compressed" keep their results apart.
TEST(CliPdfTools, MergeSplitAndCompress) {
    TempFolder folder;
    pdfWithPages(folder, "report.pdf", 10);
    pdfWithPages(folder, "annex.pdf", 2);
    const QString out = folder.makeFolder("out");

    const CliRun merge =
        runCli({"merge", "report.pdf", "annex.pdf", "--output-dir", "out"}, folder.path());
    EXPECT_EQ(merge.exitCode, 0) << merge.err.toStdString();
    // The result is named after the first input, and the 2 counts inputs, not pages.
    EXPECT_EQ(merge.out, QStringLiteral("2 PDFs → %1\nMerged into one PDF\n")
                             .arg(QDir(out).filePath("report merged.pdf")));
    // 10 pages from the report plus 2 from the annex.
    EXPECT_EQ(PdfFixtures::pageCount(QDir(out).filePath("report merged.pdf")), 12);

    // A range without an end runs to the last page, so "8-" on 10 pages becomes 8-10, and the file
    // name carries the resolved numbers. The space after the comma must be accepted.
    const CliRun split = runCli(
        {"split", "report.pdf", "--ranges", "1-3, 8-", "--output-dir", "out"}, folder.path());
    EXPECT_EQ(split.exitCode, 0) << split.err.toStdString();
    EXPECT_TRUE(split.out.endsWith("Split into 2 files\n")) << split.out.toStdString();
    EXPECT_EQ(PdfFixtures::pageCount(QDir(out).filePath("report 1-3.pdf")), 3);
    EXPECT_EQ(PdfFixtures::pageCount(QDir(out).filePath("report 8-10.pdf")), 3);

    const CliRun compress =
        runCli({"compress", "report.pdf", "annex.pdf", "--level", "screen", "--output-dir", "out"},
               folder.path());
    EXPECT_EQ(compress.exitCode, 0) << compress.err.toStdString();
    // Only the two result lines are compared, in the order the inputs were given; what follows
    // them is left open.
    EXPECT_TRUE(compress.out.startsWith(QStringLiteral("report.pdf → %1\nannex.pdf → %2\n")
                                            .arg(QDir(out).filePath("report compressed.pdf"),
                                                 QDir(out).filePath("annex compressed.pdf"))))
        << compress.out.toStdString();
    // Two files are compressed but a single note is expected, so repeating it for each file would
    // fail here.
    EXPECT_EQ(compress.err.count("note: "), 1) << compress.err.toStdString();
}

TEST(CliPdfTools, FailuresAndMistakes) {
    TempFolder folder;
    pdfWithPages(folder, "a.pdf", 2);
    folder.write("broken.pdf", "%PDF-1.4\nnot really");
    folder.write("notes.txt", "not a PDF");
    // Exit code 2 marks a command line that is refused, 1 a file that was accepted but failed
    // while being processed.
    const struct {
        QStringList arguments;
        int exitCode;
        const char* errorStart;
    } cases[] = {
        {{"merge", "a.pdf"},
         2,
         "ferrowick-convert: Add at least two PDFs, then drag them into order.\n"},
        {{"split", "a.pdf", "--chunk", "0"},
         2,
         "ferrowick-convert: --chunk takes a number of pages from 1 to 500\n"},
        {{"split", "a.pdf", "--chunk", "2", "--ranges", "1"},
         2,
         "ferrowick-convert: choose one of --every-page, --chunk and --ranges\n"},
        {{"compress", "a.pdf", "--level", "tiny"},
         2,
         "ferrowick-convert: unknown level \"tiny\"\n"},
        {{"merge", "a.pdf", "a.pdf", "--to", "png"},
         2,
         "ferrowick-convert: --to cannot be used with merge\n"},
        {{"compress", "broken.pdf"}, 1, "broken.pdf: This PDF could not be processed.\n"},
        // The notice only speaks up when a file was left out.
        {{"merge", "a.pdf", "notes.txt"},
         2,
         "1 PDF added. 1 file ignored \u2014 not a PDF.\nferrowick-convert: Add at least two "
         "PDFs, then drag them into order.\n"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(c.arguments, folder.path());
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        // Only the start is compared, since a failed file's message goes on with a hint, as the
        // next test shows. The expected text is read as UTF-8 because one notice holds a dash
        // outside ASCII.
        EXPECT_TRUE(run.err.startsWith(QString::fromUtf8(c.errorStart))) << run.err.toStdString();
    }
}

// Files nothing can be made from, through every command that reads a PDF: each fails with exit
// code 1 and one plain sentence naming the file, writes nothing, and shows none of qpdf's words.
TEST(CliPdfTools, BadInputsAreRefusedInPlainWords) {
    using PdfFixtures::BadPdf;
    // The hint depends on the cause: content that is no PDF at all is "not a readable PDF", a cut
    // or hollow PDF is "damaged", and a locked one asks for the password to be removed.
    const struct {
        BadPdf kind;
        const char* file;
        const char* hint;
    } inputs[] = {
        {BadPdf::empty, "empty.pdf", "empty.pdf is not a readable PDF."},
        {BadPdf::pngRenamed, "picture.pdf", "picture.pdf is not a readable PDF."},
        {BadPdf::truncatedHalf, "half.pdf",
         "half.pdf is damaged; open it in a PDF viewer and save a new copy, then try again."},
        {BadPdf::linearizedHalf, "web.pdf",
         "web.pdf is damaged; open it in a PDF viewer and save a new copy, then try again."},
        {BadPdf::encrypted, "locked.pdf",
         "locked.pdf is protected by a password; remove the password in a PDF viewer, then try "
         "again."},
        {BadPdf::onlyPageMissing, "hollow.pdf",
         "hollow.pdf is damaged; open it in a PDF viewer and save a new copy, then try again."},
    };
    // What qpdf says about such files; none of it belongs on the user's screen.
    const QStringList qpdfWords = {"trailer",     "xref", "startxref", "invalid password",
                                   "reconstruct", "qpdf", "offset"};
    TempFolder folder;
    pdfWithPages(folder, "good.pdf", 2);
    for (const auto& input : inputs) {
        PdfFixtures::writeBadPdf(input.kind, folder.filePath(input.file));
        const QString file = QString::fromUtf8(input.file);
        // Built anew for each input because the expected lines contain its name. Merge is the
        // exception: its failure line gives only the number of inputs, so there the hint alone
        // tells which file is bad.
        const struct {
            QStringList arguments;
            QString failure;  // the line naming what failed, before the hint
        } commands[] = {
            {{"merge", "good.pdf", file}, "2 PDFs: This PDF could not be processed."},
            {{"split", file}, file + ": This PDF could not be processed."},
            {{"compress", file}, file + ": This PDF could not be processed."},
            {{"--to", "txt", file}, file + ": This PDF could not be opened."},
            {{"--to", "pdfocr", file}, file + ": This PDF could not be opened for recognition."},
        };
        // Six inputs through five commands make 30 runs, so the command line is added to each
        // failure message to tell them apart.
        for (const auto& command : commands) {
            const QString out = folder.makeFolder("out");
            const CliRun run =
                runCli(command.arguments + QStringList{"--output-dir", "out"}, folder.path());
            const std::string what = command.arguments.join(' ').toStdString();
            EXPECT_EQ(run.exitCode, 1) << what;
            // The hint must follow directly on the next line, for example "2 PDFs: This PDF could
            // not be processed." and then "empty.pdf is not a readable PDF."
            EXPECT_TRUE(run.err.contains(command.failure + "\n" + input.hint + "\n"))
                << what << "\n"
                << run.err.toStdString();
            for (const QString& words : qpdfWords) {
                EXPECT_FALSE(run.err.contains(words, Qt::CaseInsensitive))
                    << what << ": " << words.toStdString();
            }
            // The arrow belongs to result lines such as "report.pdf → ...", so its absence means
            // no file was announced as made.
            EXPECT_FALSE(run.out.contains(QStringLiteral("→"))) << what;
            // Folders and hidden entries count as well, so a forgotten temporary file also fails
            // the check.
            EXPECT_TRUE(QDir(out)
                            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                            .isEmpty())
                << what;
            // The next command uses the same folder name; anything left by this one would
            // otherwise be blamed on it.
            QDir(out).removeRecursively();
        }
    }
}

}  // namespace
