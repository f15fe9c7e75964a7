/*
 * Runs the merge, split, compress and page-count operations of PdfToolsService on real PDF files,
 * then reads the results back from disk through the PdfFixtures helpers and compares page texts,
 * bookmarks, links, form fields, image data, file names, warnings and progress reports. The input
 * PDFs are written once per test suite into a shared static folder and should be treated as
 * read-only, while the output folder, the service and the cancel token are new for each test.
 * Tests that provoke an error pass the call through failureOf, which returns the exception with
 * its concrete type intact, and then check that the output folder holds no left-over file.
 */
#include "services/pdf_tools/pdf_tools_service.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <memory>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "services/conversion/output_naming.h"
#include "support/pdf_fixtures.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "utils/conversion_exception.h"

namespace {

using PdfFixtures::Bookmark;

// Everything in a folder, hidden staging files included, so a left-over part file shows.
QStringList entries(const QString& folder) {
    // QDir::Files leaves subfolders out, so a "parts" folder inside the output folder does not
    // appear here. The result is sorted by name, so an expected list has to be in that order too.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Collects the text of the whole document in page order. pageText counts pages from 1, unlike the
// bookmark and link helpers, whose page numbers start at 0.
QStringList pageTexts(const QString& path) {
    QStringList texts;
    const int count = PdfFixtures::pageCount(path);
    for (int page = 1; page <= count; ++page) {
        texts.append(PdfFixtures::pageText(path, page));
    }
    return texts;
}

// Builds the texts the fixture pages carry, so the same call serves to write a PDF and to state
// what should be read back: numbered("Bravo", 2) gives "Bravo page 1" and "Bravo page 2". The stem
// must not contain a marker such as %1, because the second arg() would fill that in instead.
QStringList numbered(const QString& stem, int count) {
    QStringList texts;
    for (int i = 1; i <= count; ++i) {
        texts.append(QStringLiteral("%1 page %2").arg(stem).arg(i));
    }
    return texts;
}

// Runs `action` and hands back the ConversionException it raises (failing when it raises none).
template <typename Action>
std::unique_ptr<ConversionException> failureOf(Action&& action) {
    // The derived exception types have to be caught before ConversionException. Each handler
    // copies the object by the type it names, so catching the base first would slice the exception
    // and make the callers' dynamic_cast checks fail. An exception of another type is not caught
    // here and ends the test through GoogleTest.
    try {
        action();
    } catch (const ConversionCancelledException& error) {
        return std::make_unique<ConversionCancelledException>(error);
    } catch (const UnreadableInputException& error) {
        return std::make_unique<UnreadableInputException>(error);
    } catch (const ConversionException& error) {
        return std::make_unique<ConversionException>(error);
    }
    // FAIL() returns from a void function and cannot be used here, so the failure is recorded
    // without stopping.
    ADD_FAILURE() << "no ConversionException was raised";
    // A placeholder rather than null, because callers dereference the result without checking it.
    return std::make_unique<ConversionException>(QStringLiteral("<none>"));
}

// The fixtures are made once: libvips photos and libharu pages take a moment.
class PdfToolsServiceTest : public ::testing::Test {
protected:
    // GoogleTest calls this once per suite, and suites built on derived classes inherit it. The
    // split and bad-input suites therefore write their own set, after the teardown of the suite
    // before them has released the previous folder.
    static void SetUpTestSuite() {
        fixtures_ = new TempFolder;
        // Bookmark targets count pages from 0 while the page texts count from 1: "Alpha chapter"
        // with target 1 opens the page that reads "Alpha page 2". "Alpha detail" is nested one
        // level deeper so that merging has a hierarchy to preserve.
        PdfFixtures::writeTextPdf(
            fixture("alpha.pdf"), numbered("Alpha", 3),
            {{"Alpha intro", 0, {}}, {"Alpha chapter", 1, {{"Alpha detail", 2, {}}}}});
        // The single bookmark points at the second page, which leaves the first page without one.
        // The split test for a part without an outline depends on that.
        PdfFixtures::writeTextPdf(fixture("bravo.pdf"), numbered("Bravo", 2),
                                  {{"Bravo only", 1, {}}});
        PdfFixtures::writeTextPdf(fixture("charlie.pdf"), numbered("Charlie", 2),
                                  {{"Charlie start", 0, {}}, {"Charlie end", 1, {}}});
        // The split cases are worked out for exactly these ten pages, so changing the count means
        // changing their file names, page counts and notes.
        PdfFixtures::writeTextPdf(fixture("report.pdf"), numbered("Report", 10));
        PdfFixtures::writeLinkedPdf(fixture("linked.pdf"), 4);
        PdfFixtures::writeTextPdf(fixture("single.pdf"), {"Only page"});
        PdfFixtures::writeTextPdf(fixture("text.pdf"), numbered("Text", 3));
        QList<PdfFixtures::PhotoPage> photoPages;
        // The compress test expects ten images in all from these five pages, and its expected
        // notes name that total.
        for (int page = 1; page <= 5; ++page) {
            photoPages.append({QStringLiteral("Photo page %1").arg(page), 2});
        }
        PdfFixtures::writePhotoPdf(fixture("photos.pdf"), photoPages, 8);
        // The text stops in the middle of the catalog dictionary, with no page objects and no
        // cross-reference table, so there is nothing to recover pages from.
        fixtures_->write("damaged.pdf", "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pa");
        // Has to follow the writing of report.pdf, which it copies.
        PdfFixtures::writeEncryptedCopy(fixture("report.pdf"), fixture("encrypted.pdf"));
    }

    static void TearDownTestSuite() {
        delete fixtures_;
        // Cleared so that the pointer does not dangle until the next suite's setup assigns a new
        // folder.
        fixtures_ = nullptr;
    }

    // Only builds a path, so a name that was never written, such as "gone.pdf", serves as a
    // missing input. It dereferences fixtures_ and is usable only between suite setup and
    // teardown.
    static QString fixture(const QString& name) { return fixtures_->filePath(name); }

    QString output(const QString& name) const { return out_.filePath(name); }

    // Static because the suite hooks are static and the files have to outlive the single test
    // objects.
    static TempFolder* fixtures_;
    // GoogleTest constructs a new test object for each test, so the folder starts out without
    // files from other tests and its complete listing can be compared.
    TempFolder out_;
    PdfToolsService service_;
    // Belongs to one test object, so a test that cancels it does not affect the tests that follow.
    CancelToken token_;
};

TempFolder* PdfToolsServiceTest::fixtures_ = nullptr;

// ---- merge ----------------------------------------------------------------------------

TEST_F(PdfToolsServiceTest, MergeKeepsPageOrderTextAndEveryDocumentsBookmarks) {
    QList<std::optional<double>> progress;
    // The inputs have 3, 2 and 2 pages, so their first pages land at zero-based positions 0, 3 and
    // 5 of the merged file.
    const PdfToolResult result = service_.merge(
        token_, {fixture("alpha.pdf"), fixture("bravo.pdf"), fixture("charlie.pdf")},
        [&progress](std::optional<double> fraction) { progress.append(fraction); },
        output("alpha merged.pdf"));

    EXPECT_EQ(result.outputPaths, QStringList({output("alpha merged.pdf")}));
    EXPECT_EQ(result.outputBytes, QFileInfo(output("alpha merged.pdf")).size());
    EXPECT_EQ(result.warnings, QStringList({"Merged 3 documents into one file."}));
    EXPECT_EQ(pageTexts(result.primaryPath()),
              numbered("Alpha", 3) + numbered("Bravo", 2) + numbered("Charlie", 2));
    // Each entry reads depth:title->page, with the page counted from 0 in the merged file. "Bravo
    // only" pointed at page 1 of its own document and moves by the 3 Alpha pages to 4; the Charlie
    // bookmarks move by 5, from 0 and 1 to 5 and 6.
    EXPECT_EQ(PdfFixtures::bookmarks(result.primaryPath()),
              QStringList({"0:Alpha intro->0", "0:Alpha chapter->1", "1:Alpha detail->2",
                           "0:Bravo only->4", "0:Charlie start->5", "0:Charlie end->6"}));
    // With three inputs the reports are 0/3, 1/3 and 2/3, then 0.98 ahead of the save and 1.0 at
    // the end. The doubles are compared exactly, so the service has to arrive at the same
    // quotients, not just close ones.
    const QList<std::optional<double>> expected = {0.0, 1.0 / 3.0, 2.0 / 3.0, 0.98, 1.0};
    EXPECT_EQ(progress, expected);
    // Hidden files are listed as well, so this also shows that the staging file is gone after a
    // successful merge.
    EXPECT_EQ(entries(out_.path()), QStringList({"alpha merged.pdf"}));
}

TEST_F(PdfToolsServiceTest, MergeResolvesNamedDestinationsAndGoToActionsOfLaterInputs) {
    // bravo.pdf again, its bookmark now naming its destination, plus one that uses an action.
    const QString named = output("named.pdf");
    {
        // The block closes the document and the writer before the merge below opens the file they
        // produced.
        QPDF document;
        document.setSuppressWarnings(true);
        document.processFile(QFile::encodeName(fixture("bravo.pdf")).constData());
        // getAllPages() is indexed from 0, so this is the page that reads "Bravo page 2".
        QPDFObjectHandle secondPage = document.getAllPages().at(1);
        QPDFObjectHandle dests = QPDFObjectHandle::newDictionary();
        // The text given to parse() cannot refer to a page object of this document, so the array
        // starts with null in the page slot and the real page is put there on the next line.
        dests.replaceKey("/second", QPDFObjectHandle::parse("[null /Fit]"));
        dests.getKey("/second").setArrayItem(0, secondPage);
        // A destination given as a name object is looked up in the catalog's /Dests dictionary, so
        // the entry has to be there for /second to resolve.
        document.getRoot().replaceKey("/Dests", document.makeIndirectObject(dests));
        QPDFObjectHandle outlines = document.getRoot().getKey("/Outlines");
        QPDFObjectHandle item = outlines.getKey("/First");
        // Replaces the explicit destination by a name for the same page. The expected bookmark
        // target therefore stays the same as in the plain merge, and only the way to find it
        // differs.
        item.replaceKey("/Dest", QPDFObjectHandle::newName("/second"));
        // This item has no /Dest and reaches its page through a GoTo action, the other way an
        // outline item can name a target. As above, null holds the place of the page.
        QPDFObjectHandle action = document.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Title (Bravo by action) /A << /S /GoTo /D [null /Fit] >> >>"));
        // getKey() hands out a handle to the same underlying array, so setting the item here
        // changes the action in place.
        action.getKey("/A").getKey("/D").setArrayItem(0, document.getAllPages().at(0));
        // Outline items form a doubly linked list under their parent. The new item needs its
        // /Parent and /Prev, the old one its /Next, and the parent its /Last and /Count; without
        // /Next a reader walking from /First would never get to the second item.
        action.replaceKey("/Parent", outlines);
        action.replaceKey("/Prev", item);
        item.replaceKey("/Next", action);
        outlines.replaceKey("/Last", action);
        outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(2));
        QPDFWriter writer(document, QFile::encodeName(named).constData());
        writer.write();
    }
    const PdfToolResult result =
        service_.merge(token_, {fixture("alpha.pdf"), named}, {}, output("merged.pdf"));
    // Alpha's three pages come first, so the named destination on Bravo's second page becomes 3 +
    // 1 = 4 and the action's target on its first page becomes 3 + 0 = 3.
    EXPECT_EQ(PdfFixtures::bookmarks(result.primaryPath()),
              QStringList({"0:Alpha intro->0", "0:Alpha chapter->1", "1:Alpha detail->2",
                           "0:Bravo only->4", "0:Bravo by action->3"}));
}

// The same four-page file goes in twice with two other pages between, so each copy's links must
// lead into that copy and not into the other one.
TEST_F(PdfToolsServiceTest, LinksOfEveryInputStillReachTheirOwnPages) {
    // Page 1 of linked.pdf links forward to its page 4, which qpdf cannot map while copying.
    ASSERT_EQ(PdfFixtures::links(fixture("linked.pdf")), QStringList({"0->3", "3->0"}));
    const PdfToolResult result =
        service_.merge(token_, {fixture("linked.pdf"), fixture("bravo.pdf"), fixture("linked.pdf")},
                       {}, output("merged.pdf"));
    // The second copy starts at 4 + 2 = 6, which turns its links 0->3 and 3->0 into 6->9 and 9->6.
    // The two Bravo pages add no links.
    EXPECT_EQ(PdfFixtures::links(result.primaryPath()),
              QStringList({"0->3", "3->0", "6->9", "9->6"}));
}

// Progress goes by document, not by page: the inputs have 3 and 2 pages, yet the second report is
// 1/2.
TEST_F(PdfToolsServiceTest, MergeReportsEachDocumentsShareThenTheSaveThenTheEnd) {
    QList<std::optional<double>> progress;
    const PdfToolResult result = service_.merge(
        token_, {fixture("text.pdf"), fixture("bravo.pdf")},
        [&progress](std::optional<double> fraction) { progress.append(fraction); },
        output("two.pdf"));
    EXPECT_EQ(PdfFixtures::pageCount(result.primaryPath()), 5);
    const QList<std::optional<double>> expected = {0.0, 0.5, 0.98, 1.0};
    EXPECT_EQ(progress, expected);
    EXPECT_EQ(result.warnings, QStringList({"Merged 2 documents into one file."}));
}

// The requested output path is already occupied, so the merge has to pick a free name and report
// that name in its result.
TEST_F(PdfToolsServiceTest, MergeNeverReplacesAFileThatTookTheNameMeanwhile) {
    out_.write("taken.pdf", "the user's own file");
    const PdfToolResult result = service_.merge(
        token_, {fixture("single.pdf"), fixture("single.pdf")}, {}, output("taken.pdf"));
    // The result carries the path that was really used, which a caller must read instead of
    // assuming the one it asked for.
    EXPECT_EQ(result.outputPaths, QStringList({output("taken (1).pdf")}));
    // One single-page file given twice counts as two inputs and yields two pages; duplicates are
    // not folded together.
    EXPECT_EQ(PdfFixtures::pageCount(output("taken (1).pdf")), 2);
    QFile own(output("taken.pdf"));
    // Fatal on failure, because reading from a file that did not open would make the comparison
    // below meaningless.
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), "the user's own file");
}

// displayMessage() joins the message and its hint with a line break, so both parts are checked at
// once.
TEST_F(PdfToolsServiceTest, MergeNeedsTwoFiles) {
    const auto failure =
        failureOf([&] { service_.merge(token_, {fixture("alpha.pdf")}, {}, output("x.pdf")); });
    EXPECT_EQ(failure->displayMessage(),
              "Merging needs at least two PDFs.\n"
              "Add another file, or convert them individually instead.");
}

TEST_F(PdfToolsServiceTest, AMissingInputIsNamed) {
    const auto failure = failureOf([&] {
        service_.merge(token_, {fixture("alpha.pdf"), fixture("gone.pdf")}, {}, output("x.pdf"));
    });
    // Works because failureOf copies the exception as its derived type; a copy made as the base
    // class would give null here.
    EXPECT_NE(dynamic_cast<UnreadableInputException*>(failure.get()), nullptr);
    EXPECT_EQ(failure->displayMessage(),
              "Could not find \"gone.pdf\".\nIt may have been moved or deleted.");
    // The first input exists and the second does not, so the merge must also leave nothing behind
    // for the part it could handle.
    EXPECT_TRUE(entries(out_.path()).isEmpty());
}

TEST_F(PdfToolsServiceTest, CancellingWhileTheMergedFileIsWrittenLeavesNoFile) {
    // The token is cancelled at the last report before saving, so the save itself must stop.
    const auto failure = failureOf([&] {
        service_.merge(
            token_, {fixture("alpha.pdf"), fixture("photos.pdf")},
            [this](std::optional<double> fraction) {
                // An empty optional never equals a number, so a report without a fraction does not
                // trigger this. The value must match the service's report exactly; otherwise the
                // token is never cancelled, the merge succeeds and failureOf records a failure.
                if (fraction == 0.98) {
                    token_.cancel();
                }
            },
            output("merged.pdf"));
    });
    EXPECT_NE(dynamic_cast<ConversionCancelledException*>(failure.get()), nullptr);
    EXPECT_EQ(failure->message(), "Conversion cancelled");
    EXPECT_TRUE(entries(out_.path()).isEmpty());
}

TEST_F(PdfToolsServiceTest, CancellingBetweenInputsLeavesNoFile) {
    const auto failure = failureOf([&] {
        service_.merge(
            token_, {fixture("alpha.pdf"), fixture("bravo.pdf"), fixture("charlie.pdf")},
            [this](std::optional<double> fraction) {
                // Of the reports 0, 1/3, 2/3, 0.98 and 1, only 1/3 lies in this window. The
                // cancellation thus falls after the merge has started and before its last input,
                // without relying on the exact quotient.
                if (fraction && *fraction > 0.3 && *fraction < 0.5) {
                    token_.cancel();
                }
            },
            output("merged.pdf"));
    });
    EXPECT_NE(dynamic_cast<ConversionCancelledException*>(failure.get()), nullptr);
    EXPECT_TRUE(entries(out_.path()).isEmpty());
}

// ---- forms ----------------------------------------------------------------------------

TEST_F(PdfToolsServiceTest, MergeCarriesTheFilledFormsOfEveryInput) {
    // Two fills of one form: the later one's clashing field is renamed, nothing is lost.
    PdfFixtures::writeFormPdf(output("ada.pdf"), {"Ada form"}, {{0, "name", "Ada Lovelace"}});
    // Uses the field "name" again, which clashes with ada.pdf, and adds "city", which does not.
    // The final argument is true for this file alone, and the NeedAppearances entry shows up only
    // in merges that include it.
    PdfFixtures::writeFormPdf(output("grace.pdf"), {"Grace form"},
                              {{0, "name", "Grace Hopper"}, {0, "city", "Arlington"}}, true);
    const PdfToolResult result =
        service_.merge(token_, {output("ada.pdf"), fixture("alpha.pdf"), output("grace.pdf")}, {},
                       output("merged.pdf"));
    // The first input keeps its field name, the clashing one becomes "name+1" with its own value,
    // and "city" is left as it is.
    EXPECT_EQ(PdfFixtures::formFields(result.primaryPath()),
              QStringList({"name=Ada Lovelace", "name+1=Grace Hopper", "city=Arlington",
                           "NeedAppearances"}));
    EXPECT_EQ(PdfFixtures::pdfInfo(result.primaryPath(), "Form"), "AcroForm");
    // The filled values are part of the page text, so this shows that the fields are still drawn
    // on their pages and not merely listed in the form dictionary.
    EXPECT_EQ(pageTexts(result.primaryPath()),
              QStringList({"Ada form\nAda Lovelace"}) + numbered("Alpha", 3) +
                  QStringList({"Grace form\nGrace Hopper\nArlington"}));

    // A form that comes second into a document without one.
    const PdfToolResult second =
        service_.merge(token_, {fixture("bravo.pdf"), output("ada.pdf")}, {}, output("second.pdf"));
    EXPECT_EQ(PdfFixtures::formFields(second.primaryPath()), QStringList({"name=Ada Lovelace"}));
    EXPECT_EQ(PdfFixtures::pdfInfo(second.primaryPath(), "Form"), "AcroForm");
    // bravo.pdf has two pages, so the form page is the third, counted from 1.
    EXPECT_EQ(PdfFixtures::pageText(second.primaryPath(), 3), "Ada form\nAda Lovelace");
}

TEST_F(PdfToolsServiceTest, EachSplitPartCarriesTheFieldsOfItsOwnPages) {
    // The fields sit on zero-based pages 0 and 2, which leaves the middle page without any.
    PdfFixtures::writeFormPdf(output("form.pdf"), {"Applicant", "Notes", "Address"},
                              {{0, "name", "Ada Lovelace"}, {2, "city", "London"}});
    const QString folder = out_.filePath("parts");
    // A default PdfSplitSpec puts each page into a part of its own, so part i is page i of the
    // form.
    const PdfToolResult result = service_.split(
        token_, output("form.pdf"), {},
        [folder](const PdfSplitGroup& group, int) {
            return folder + QStringLiteral("/form ") + group.label + QStringLiteral(".pdf");
        },
        PdfSplitSpec{});
    // Fatal on a wrong count, because the loop below indexes the list up to 2.
    ASSERT_EQ(result.outputPaths.size(), 3);
    // The three lists run in parallel by part. The middle part must have no form at all, and each
    // outer part only the field on its own page, not the whole form of the source.
    const QList<QStringList> fields = {{"name=Ada Lovelace"}, {}, {"city=London"}};
    const QStringList forms = {"AcroForm", "none", "AcroForm"};
    const QStringList texts = {"Applicant\nAda Lovelace", "Notes", "Address\nLondon"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(PdfFixtures::formFields(result.outputPaths[i]), fields[i]);
        EXPECT_EQ(PdfFixtures::pdfInfo(result.outputPaths[i], "Form"), forms[i]);
        EXPECT_EQ(PdfFixtures::pageText(result.outputPaths[i], 1), texts[i]);
    }
}

// ---- split ----------------------------------------------------------------------------

struct SplitCase {
    // Becomes the last part of the test's name, so it has to be unique in the list and made of
    // letters and digits.
    const char* name;
    // A default-constructed spec means one part per page.
    PdfSplitSpec spec;
    // In the order of the groups, not sorted by name. pageCounts and firstPageTexts follow the
    // same order, one entry per file.
    QStringList files;
    QList<int> pageCounts;
    QStringList firstPageTexts;
    // The single warning expected in the result, a summary of how many files and pages came out.
    QString note;
};

// Serves both TEST_P and TEST_F tests. GetParam() has a value only in the TEST_P ones, so a TEST_F
// test on this class must not call it.
class PdfSplitTest : public PdfToolsServiceTest, public ::testing::WithParamInterface<SplitCase> {
protected:
    // What the file service does for split parts: "{stem} {label}.pdf", made free.
    PdfToolsService::SplitOutputPath reportParts() const {
        // Copied into the lambda, so the returned callback does not depend on this function's
        // local variable.
        const QString folder = out_.path();
        return [folder](const PdfSplitGroup& group, int) {
            return OutputNaming::freePath(folder, QStringLiteral("report ") + group.label,
                                          QStringLiteral("pdf"));
        };
    }
};

// Checks each split mode against the same ten-page report, so the cases differ only in their spec
// and expected values.
TEST_P(PdfSplitTest, WritesOneFilePerGroupWithItsPages) {
    const SplitCase& example = GetParam();
    QList<std::optional<double>> progress;
    const PdfToolResult result = service_.split(
        token_, fixture("report.pdf"),
        [&progress](std::optional<double> fraction) { progress.append(fraction); }, reportParts(),
        example.spec);

    QStringList expectedPaths;
    qint64 expectedBytes = 0;
    for (const QString& file : example.files) {
        expectedPaths.append(output(file));
        // A missing file has size 0 in QFileInfo, so a part that was not written also makes the
        // byte total come out differently.
        expectedBytes += QFileInfo(output(file)).size();
    }
    EXPECT_EQ(result.outputPaths, expectedPaths);
    EXPECT_EQ(result.outputBytes, expectedBytes);
    EXPECT_EQ(result.warnings, QStringList({example.note}));
    QList<int> pageCounts;
    QStringList firstTexts;
    for (const QString& path : result.outputPaths) {
        pageCounts.append(PdfFixtures::pageCount(path));
        // The first page's text together with the page count pins down where a part starts and how
        // long it is.
        firstTexts.append(PdfFixtures::pageText(path, 1));
    }
    EXPECT_EQ(pageCounts, example.pageCounts);
    EXPECT_EQ(firstTexts, example.firstPageTexts);
    // Fatal, because first() and last() must not be called on an empty list.
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.first(), 0.0);
    EXPECT_EQ(progress.last(), 1.0);
    // One report at the start and one after each file: three parts give four reports.
    EXPECT_EQ(progress.size(), example.files.size() + 1);
    QStringList sortedFiles = example.files;
    // The folder listing is sorted by name while the expected files are in group order. Here
    // "report 2 (1).pdf" sorts before "report 2.pdf", since a space comes before a dot.
    sortedFiles.sort();
    EXPECT_EQ(entries(out_.path()), sortedFiles);
}

QStringList everyPageFiles() {
    QStringList files;
    for (int page = 1; page <= 10; ++page) {
        files.append(QStringLiteral("report %1.pdf").arg(page));
    }
    return files;
}

// Chunks of four over ten pages give 4 + 4 + 2. In "1-3, 8-" the open range runs to the last page,
// so 3 + 3 = 6 pages are covered. "2, 2" makes two parts with the same label, and the second gets
// "(1)". The last case has ten parts for ten pages, but 2 + 9 = 11 pages covered, so the
// single-page wording must not be chosen merely because the two counts match.
INSTANTIATE_TEST_SUITE_P(
    Modes, PdfSplitTest,
    ::testing::Values(
        SplitCase{"EveryPage",
                  PdfSplitSpec{},
                  everyPageFiles(),
                  {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                  numbered("Report", 10),
                  "Produced 10 single-page files."},
        SplitCase{"ChunksOfFour",
                  {.mode = PdfSplitMode::chunk, .chunkSize = 4},
                  {"report 1-4.pdf", "report 5-8.pdf", "report 9-10.pdf"},
                  {4, 4, 2},
                  {"Report page 1", "Report page 5", "Report page 9"},
                  "Produced 3 files covering 10 pages."},
        SplitCase{"Ranges",
                  {.mode = PdfSplitMode::ranges, .ranges = "1-3, 8-"},
                  {"report 1-3.pdf", "report 8-10.pdf"},
                  {3, 3},
                  {"Report page 1", "Report page 8"},
                  "Produced 2 files covering 6 pages."},
        SplitCase{"RepeatedRangeGetsAFreeName",
                  {.mode = PdfSplitMode::ranges, .ranges = "2, 2"},
                  {"report 2.pdf", "report 2 (1).pdf"},
                  {1, 1},
                  {"Report page 2", "Report page 2"},
                  "Produced 2 files covering 2 pages."},
        // As many parts as pages, but not one page each.
        SplitCase{
            "AsManyPartsAsPages",
            {.mode = PdfSplitMode::ranges, .ranges = "1-2, 3, 4, 5, 6, 7, 8, 9, 10, 10"},
            {"report 1-2.pdf", "report 3.pdf", "report 4.pdf", "report 5.pdf", "report 6.pdf",
             "report 7.pdf", "report 8.pdf", "report 9.pdf", "report 10.pdf", "report 10 (1).pdf"},
            {2, 1, 1, 1, 1, 1, 1, 1, 1, 1},
            {"Report page 1", "Report page 3", "Report page 4", "Report page 5", "Report page 6",
             "Report page 7", "Report page 8", "Report page 9", "Report page 10", "Report page 10"},
            "Produced 10 files covering 11 pages."}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

// Overlapping ranges are allowed: page 6 belongs to "4-7" and again to the last part, and its
// bookmark has to appear in both.
TEST_F(PdfSplitTest, EachPartKeepsExactlyTheBookmarksThatPointIntoIt) {
    const QString book = output("book.pdf");
    QStringList texts;
    for (int page = 1; page <= 10; ++page) {
        texts.append(QStringLiteral("Book page %1").arg(page));
    }
    // Ten bookmarks on three levels, each pointing at a different zero-based page, so that every
    // range cuts the tree at another place.
    PdfFixtures::writeTextPdf(
        book, texts,
        {{"Part I",
          0,
          {{"Chapter 1", 1, {{"Section 1.1", 2, {}}, {"Section 1.2", 3, {}}}},
           {"Chapter 2", 4, {}}}},
         {"Part II", 5, {{"Chapter 3", 6, {{"Section 3.1", 7, {}}}}, {"Chapter 4", 8, {}}}},
         {"Index", 9, {}}});
    const QString folder = out_.filePath("parts");
    const PdfToolResult result = service_.split(
        token_, book, {},
        [folder](const PdfSplitGroup& group, int) {
            return folder + QStringLiteral("/book ") + group.label + QStringLiteral(".pdf");
        },
        {.mode = PdfSplitMode::ranges, .ranges = "1-3, 4-7, 8-, 6"});
    ASSERT_EQ(result.outputPaths.size(), 4);
    // "{depth}:{title}->{page in the part}"; a bookmark whose parent stayed behind moves up.
    EXPECT_EQ(PdfFixtures::bookmarks(result.outputPaths[0]),
              QStringList({"0:Part I->0", "1:Chapter 1->1", "2:Section 1.1->2"}));
    // Pages 4 to 7 are zero-based 3 to 6, so targets move down by 3: Section 1.2 goes from 3 to 0
    // and Chapter 3 from 6 to 3. Section 1.2 and Chapter 2 lose their parents to the first part
    // and rise to depth 0, while Chapter 3 stays under Part II, which is here too.
    EXPECT_EQ(
        PdfFixtures::bookmarks(result.outputPaths[1]),
        QStringList({"0:Section 1.2->0", "0:Chapter 2->1", "0:Part II->2", "1:Chapter 3->3"}));
    // This part starts at zero-based page 7. Section 3.1, Chapter 4 and Index move to 0, 1 and 2,
    // all at the top level because their parents lie in the previous part.
    EXPECT_EQ(PdfFixtures::bookmarks(result.outputPaths[2]),
              QStringList({"0:Section 3.1->0", "0:Chapter 4->1", "0:Index->2"}));
    EXPECT_EQ(PdfFixtures::bookmarks(result.outputPaths[3]), QStringList({"0:Part II->0"}));
    // The bookmark opens the page it names: the part's second page is the book's page 5.
    EXPECT_EQ(PdfFixtures::pageText(result.outputPaths[1], 2), "Book page 5");
}

TEST_F(PdfSplitTest, APartNoBookmarkPointsIntoHasNoOutline) {
    const QString folder = out_.filePath("parts");
    const PdfToolResult result = service_.split(
        token_, fixture("bravo.pdf"), {},
        [folder](const PdfSplitGroup& group, int) {
            return folder + QStringLiteral("/bravo ") + group.label + QStringLiteral(".pdf");
        },
        PdfSplitSpec{});
    ASSERT_EQ(result.outputPaths.size(), 2);
    QPDF first;
    first.processFile(QFile::encodeName(result.outputPaths[0]).constData());
    // Asks the catalog directly: the part should lack the /Outlines key altogether, not carry an
    // outline with nothing in it.
    EXPECT_FALSE(first.getRoot().hasKey("/Outlines"));
    // The bookmark's page 1 of the source is the only page of the second part, so its target
    // becomes 0.
    EXPECT_EQ(PdfFixtures::bookmarks(result.outputPaths[1]), QStringList({"0:Bravo only->0"}));
}

// The first range takes the whole document and the second only its first page, so the same link is
// checked once with its target present and once without.
TEST_F(PdfSplitTest, LinksWithinAPartKeepTheirTargets) {
    const QString folder = out_.path();
    const PdfToolResult result = service_.split(token_, fixture("linked.pdf"), {},
                                                [folder](const PdfSplitGroup& group, int) {
                                                    return folder + QStringLiteral("/linked ") +
                                                           group.label + QStringLiteral(".pdf");
                                                },
                                                {.mode = PdfSplitMode::ranges, .ranges = "1-4, 1"});
    ASSERT_EQ(result.outputPaths.size(), 2);
    EXPECT_EQ(PdfFixtures::links(result.outputPaths[0]), QStringList({"0->3", "3->0"}));
    // A link to a page that is not in the part points nowhere rather than somewhere wrong.
    EXPECT_EQ(PdfFixtures::links(result.outputPaths[1]), QStringList({"0->-1"}));
}

TEST_F(PdfSplitTest, PartsCarryOnlyThePicturesTheirPagesUse) {
    // Three pages sharing one resource dictionary that holds all three pictures, as some
    // producers write them; each page draws one of them.
    const QString shared = output("shared.pdf");
    {
        QPDF document;
        document.emptyPDF();
        // One dictionary with all three pictures, which each page will reach through the shared
        // resources.
        QPDFObjectHandle pictures = QPDFObjectHandle::newDictionary();
        for (int i = 0; i < 3; ++i) {
            // 10000 bytes is exactly one 100 by 100 picture at 8 bits of gray per pixel, as
            // declared below. Each picture is filled with its own index, so no two streams are
            // alike.
            QPDFObjectHandle picture =
                QPDFObjectHandle::newStream(&document, std::string(10000, static_cast<char>(i)));
            picture.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
            for (auto& [key, value] :
                 QPDFObjectHandle::parse("<< /Subtype /Image /Width 100 /Height 100 "
                                         "/ColorSpace /DeviceGray /BitsPerComponent 8 >>")
                     .ditems()) {
                picture.getDict().replaceKey(key, value);
            }
            pictures.replaceKey("/Im" + std::to_string(i), picture);
        }
        // Made indirect so that the three pages refer to one and the same object instead of each
        // holding a copy.
        QPDFObjectHandle resources = document.makeIndirectObject(QPDFObjectHandle::newDictionary());
        resources.replaceKey("/XObject", pictures);
        for (int i = 0; i < 3; ++i) {
            QPDFObjectHandle page =
                QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 200 200] >>");
            page.replaceKey("/Resources", resources);
            // The page draws just one picture by name. This content stream is the sole hint as to
            // which of the three resource entries the page uses.
            page.replaceKey("/Contents", QPDFObjectHandle::newStream(
                                             &document, "q 100 0 0 100 0 0 cm /Im" +
                                                            std::to_string(i) + " Do Q"));
            // The false argument appends the page at the end; true would put it in front and
            // reverse the order.
            QPDFPageDocumentHelper(document).addPage(
                QPDFPageObjectHelper(document.makeIndirectObject(page)), false);
        }
        QPDFWriter writer(document, QFile::encodeName(shared).constData());
        writer.setCompressStreams(false);
        writer.write();
    }
    // Fatal, since the check on the parts means nothing unless the source really holds three
    // pictures.
    ASSERT_EQ(PdfFixtures::imageCount(shared), 3);
    // A folder apart from out_, which already holds the source file. It has to stay alive until
    // the parts have been read back.
    const TempFolder parts;
    const QString folder = parts.path();
    const PdfToolResult result = service_.split(
        token_, shared, {},
        [folder](const PdfSplitGroup& group, int) {
            return folder + QStringLiteral("/shared ") + group.label + QStringLiteral(".pdf");
        },
        PdfSplitSpec{});
    ASSERT_EQ(result.outputPaths.size(), 3);
    for (const QString& part : result.outputPaths) {
        // Copying a page with its complete resources would bring all three pictures into each
        // part, so a count of 1 requires the unused entries to be dropped.
        EXPECT_EQ(PdfFixtures::imageCount(part), 1) << part.toStdString();
    }
}

TEST_F(PdfSplitTest, AFailureOnTheThirdFileLeavesNoneOfItsFiles) {
    // A plain file where the third part's folder should be: that part cannot be written.
    out_.write("blocked", "not a folder");
    const QString folder = out_.path();
    const auto failure = failureOf([&] {
        service_.split(
            token_, fixture("report.pdf"), {},
            [folder](const PdfSplitGroup& group, int index) {
                // The index counts groups from 0, so 2 is the third part, pages 5-6. Its parent
                // path is a plain file, so that part cannot be created, whereas the first two go
                // to the ordinary folder.
                const QString parent = index == 2 ? folder + QStringLiteral("/blocked") : folder;
                return parent + QStringLiteral("/report ") + group.label + QStringLiteral(".pdf");
            },
            {.mode = PdfSplitMode::chunk, .chunkSize = 2});
    });
    EXPECT_EQ(failure->message(), "The PDF engine could not complete this operation.");
    EXPECT_EQ(failure->hint(), "Try again, or use a different file.");
    // Only the blocking file may remain: the parts for pages 1-2 and 3-4 must not survive the
    // failure of the third.
    EXPECT_EQ(entries(out_.path()), QStringList({"blocked"}));
}

TEST_F(PdfSplitTest, CancellingAfterTwoFilesLeavesNone) {
    const auto failure = failureOf([&] {
        service_.split(
            token_, fixture("report.pdf"),
            [this](std::optional<double> fraction) {
                // With ten single-page parts the fraction after two files is 2/10, so the token is
                // cancelled while eight parts are still to come. The comparison is exact, and
                // without a matching report the split would finish and failureOf would record a
                // failure.
                if (fraction == 0.2) {
                    token_.cancel();
                }
            },
            reportParts(), PdfSplitSpec{});
    });
    EXPECT_NE(dynamic_cast<ConversionCancelledException*>(failure.get()), nullptr);
    EXPECT_TRUE(entries(out_.path()).isEmpty());
}

// "12-15" lies beyond the tenth page and "x" is no number, so nothing is selected and the message
// repeats the text as it was given. The second call checks the singular "1 page".
TEST_F(PdfSplitTest, RangesThatMatchNoPageSayHowManyPagesThereAre) {
    const auto many = failureOf([&] {
        service_.split(token_, fixture("report.pdf"), {}, reportParts(),
                       {.mode = PdfSplitMode::ranges, .ranges = "12-15, x"});
    });
    EXPECT_EQ(many->displayMessage(), "No pages matched \"12-15, x\".\nThis PDF has 10 pages.");
    const auto one = failureOf([&] {
        service_.split(token_, fixture("single.pdf"), {}, reportParts(),
                       {.mode = PdfSplitMode::ranges, .ranges = "2"});
    });
    EXPECT_EQ(one->displayMessage(), "No pages matched \"2\".\nThis PDF has 1 page.");
    EXPECT_TRUE(entries(out_.path()).isEmpty());
}

// ---- compress -------------------------------------------------------------------------

int percentSaved(qint64 before, qint64 after) {
    // std::lround rounds halves away from zero, so 12.5 becomes 13, in line with the notes the
    // service writes. The size before must not be 0, because it is the divisor.
    return static_cast<int>(std::lround(static_cast<double>(before - after) / before * 100.0));
}

TEST_F(PdfToolsServiceTest, CompressLevelsOrderBySizeKeepPagesAndTextAndReportTheirImages) {
    const QString input = fixture("photos.pdf");
    const qint64 inputBytes = QFileInfo(input).size();
    const qint64 inputImageBytes = PdfFixtures::storedImageBytes(input);
    const QStringList inputTexts = pageTexts(input);
    // Fatal, because an input read back wrongly would make the later comparison with the outputs
    // worthless.
    ASSERT_EQ(inputTexts.size(), 5);

    QList<qint64> sizes;
    // The levels have to come smallest output first, since the size comparison after the loop
    // relies on that order.
    for (const PdfCompressionLevel level : allPdfCompressionLevels) {
        SCOPED_TRACE(name(level).toStdString());
        QList<std::optional<double>> progress;
        const QString path = output(name(level) + QStringLiteral(".pdf"));
        const PdfToolResult result = service_.compress(
            token_, input, level,
            [&progress](std::optional<double> fraction) { progress.append(fraction); }, path);
        EXPECT_EQ(result.outputPaths, QStringList({path}));
        EXPECT_EQ(result.outputBytes, QFileInfo(path).size());
        EXPECT_EQ(pageTexts(path), inputTexts);
        // The first report carries no fraction, meaning the amount of work is not yet known, and
        // the second marks the end.
        const QList<std::optional<double>> expectedProgress = {std::nullopt, 1.0};
        EXPECT_EQ(progress, expectedProgress);

        // The percentage in the note is about the stored bytes of the images, not the size of the
        // whole file, so it is computed from the image totals.
        const int saved = percentSaved(inputImageBytes, PdfFixtures::storedImageBytes(path));
        // The lossless level touches no picture and gets its own sentence. The print level
        // re-encodes 2 of the 10, and the other levels all 10.
        const QString expectedNote =
            level == PdfCompressionLevel::lossless
                ? QStringLiteral(
                      "All 10 images are already at or below the target quality, so "
                      "none were re-encoded.")
                : QStringLiteral("Recompressed %1 of 10 images, cutting their stored size by %2%.")
                      .arg(level == PdfCompressionLevel::print ? 2 : 10)
                      .arg(saved);
        EXPECT_EQ(result.warnings, QStringList({expectedNote}));
        sizes.append(result.outputBytes);
    }
    // Smallest ≤ Balanced ≤ Highest quality ≤ Lossless ≤ the input.
    sizes.append(inputBytes);
    // The input size was appended last, so the final step also checks that the largest output is
    // no bigger than the input.
    for (qsizetype i = 1; i < sizes.size(); ++i) {
        EXPECT_LE(sizes[i - 1], sizes[i]) << "level " << i - 1;
    }
    EXPECT_LT(sizes[0], inputBytes / 4) << "72 ppi pictures are a fraction of 300 ppi ones";
}

// Without pictures the level makes no difference to the note, and the output must still not grow
// beyond the input.
TEST_F(PdfToolsServiceTest, CompressOfATextOnlyPdfOnlyTightensItsStreams) {
    const QString input = fixture("text.pdf");
    QList<qint64> sizes;
    for (const PdfCompressionLevel level : allPdfCompressionLevels) {
        SCOPED_TRACE(name(level).toStdString());
        const PdfToolResult result =
            service_.compress(token_, input, level, {}, output(name(level) + ".pdf"));
        EXPECT_EQ(pageTexts(result.primaryPath()), numbered("Text", 3));
        EXPECT_EQ(result.warnings,
                  QStringList({"This document has no images to recompress, so only its data "
                               "streams were tightened."}));
        sizes.append(result.outputBytes);
    }
    sizes.append(QFileInfo(input).size());
    // Equal sizes are accepted, since levels that differ only in how they treat pictures may well
    // give the same result here.
    for (qsizetype i = 1; i < sizes.size(); ++i) {
        EXPECT_LE(sizes[i - 1], sizes[i]) << "level " << i - 1;
    }
}

// The callback cancels on whatever report arrives first, which for compress is the one without a
// fraction.
TEST_F(PdfToolsServiceTest, CancelledCompressLeavesNoFile) {
    // Cancelled at the first report, before any picture is looked at.
    const auto failure = failureOf([&] {
        service_.compress(
            token_, fixture("photos.pdf"), PdfCompressionLevel::screen,
            [this](std::optional<double>) { token_.cancel(); }, output("photos compressed.pdf"));
    });
    EXPECT_NE(dynamic_cast<ConversionCancelledException*>(failure.get()), nullptr);
    EXPECT_TRUE(entries(out_.path()).isEmpty());
}

// ---- engine faults and page counts ----------------------------------------------------

// Files nothing can be made from: each tool refuses them with one plain sentence naming the
// file (qpdf's own words stay in the diagnostic log) and writes nothing.
struct BadInput {
    // Used as the test name suffix, so letters and digits only.
    const char* label;
    PdfFixtures::BadPdf kind;
    // The name the broken file is written under. It comes back at the start of the expected hint,
    // spaces included.
    const char* file;
    // The complete second part of the message, compared word for word.
    const char* hint;
};

// Three kinds of refusal are told apart: files that are no PDF at all, files that are damaged, and
// files locked by a password. A document whose only page is missing counts as damaged and not as
// an empty document.
constexpr BadInput badInputs[] = {
    {"Empty", PdfFixtures::BadPdf::empty, "empty.pdf", "empty.pdf is not a readable PDF."},
    {"PngRenamed", PdfFixtures::BadPdf::pngRenamed, "picture.pdf",
     "picture.pdf is not a readable PDF."},
    {"TruncatedHalf", PdfFixtures::BadPdf::truncatedHalf, "half.pdf",
     "half.pdf is damaged; open it in a PDF viewer and save a new copy, then try again."},
    {"LinearizedHalf", PdfFixtures::BadPdf::linearizedHalf, "web half.pdf",
     "web half.pdf is damaged; open it in a PDF viewer and save a new copy, then try again."},
    {"Encrypted", PdfFixtures::BadPdf::encrypted, "locked.pdf",
     "locked.pdf is protected by a password; remove the password in a PDF viewer, then try "
     "again."},
    {"OnlyPageMissing", PdfFixtures::BadPdf::onlyPageMissing, "hollow.pdf",
     "hollow.pdf is damaged; open it in a PDF viewer and save a new copy, then try again."},
};

// A class of its own because the parameter type differs from that of the split cases.
class PdfBadInputTest : public PdfToolsServiceTest,
                        public ::testing::WithParamInterface<BadInput> {};

TEST_P(PdfBadInputTest, EveryToolRefusesItNamingTheFileAndWritesNothing) {
    const BadInput& bad = GetParam();
    // The broken input goes to "in" and the results to "out", so the output folder can be required
    // to be completely empty after each operation.
    const QString broken = out_.filePath(QStringLiteral("in/") + bad.file);
    // Has to exist before the broken file is written into it.
    QDir().mkpath(out_.filePath("in"));
    PdfFixtures::writeBadPdf(bad.kind, broken);
    const QString folder = out_.filePath("out");
    QDir().mkpath(folder);
    const auto anywhere = [folder](const PdfSplitGroup& group, int) {
        return folder + QStringLiteral("/part ") + group.label + QStringLiteral(".pdf");
    };
    // std::function gives the different lambdas one common type for the list. The broken file is
    // tried as the second merge input as well as the first, because by then the merge has already
    // dealt with a good document.
    const QList<std::pair<const char*, std::function<void()>>> operations = {
        {"merged second",
         [&] {
             service_.merge(token_, {fixture("alpha.pdf"), broken}, {}, folder + "/m.pdf");
         }},
        {"merged first",
         [&] {
             service_.merge(token_, {broken, fixture("alpha.pdf")}, {}, folder + "/m.pdf");
         }},
        {"split", [&] { service_.split(token_, broken, {}, anywhere, PdfSplitSpec{}); }},
        {"compressed",
         [&] {
             service_.compress(token_, broken, PdfCompressionLevel::ebook, {}, folder + "/c.pdf");
         }},
    };
    // The operations share one service, token and output folder, so a refusal must not spoil the
    // next call, and a file left by one would be noticed right after it.
    for (const auto& [what, operation] : operations) {
        SCOPED_TRACE(what);
        const auto failure = failureOf(operation);
        EXPECT_EQ(failure->displayMessage(),
                  QStringLiteral("This PDF could not be processed.\n") + bad.hint);
        EXPECT_TRUE(entries(folder).isEmpty());
    }
    // pageCount answers with an empty optional for such files instead of raising the exception the
    // other operations use.
    EXPECT_EQ(service_.pageCount(broken), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Files, PdfBadInputTest, ::testing::ValuesIn(badInputs),
                         [](const ::testing::TestParamInfo<BadInput>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(PdfToolsServiceTest, AFileThatRecoversCompletelyIsProcessedWithANote) {
    // Placed in a subfolder so that the repaired input keeps apart from the outputs.
    const QString shifted = out_.filePath("in/shifted report.pdf");
    QDir().mkpath(out_.filePath("in"));
    PdfFixtures::writeShiftedCopy(fixture("report.pdf"), shifted);
    const QString note = "shifted report.pdf was slightly damaged and has been repaired.";
    EXPECT_EQ(service_.pageCount(shifted), 10);

    const PdfToolResult merged =
        service_.merge(token_, {fixture("bravo.pdf"), shifted}, {}, output("merged.pdf"));
    // The repair note comes after the merge summary and names only the file that needed it, not
    // bravo.pdf.
    EXPECT_EQ(merged.warnings, QStringList({"Merged 2 documents into one file.", note}));
    EXPECT_EQ(pageTexts(merged.primaryPath()), numbered("Bravo", 2) + numbered("Report", 10));

    const PdfToolResult compressed = service_.compress(
        token_, shifted, PdfCompressionLevel::lossless, {}, output("compressed.pdf"));
    // Only the last warning is checked here; the note about the images comes before it.
    EXPECT_EQ(compressed.warnings.last(), note);
    EXPECT_EQ(pageTexts(compressed.primaryPath()), numbered("Report", 10));
}

// Unreadable, password-protected and missing files give the same answer, an empty optional, so a
// caller cannot tell from it why the count is absent.
TEST_F(PdfToolsServiceTest, PageCountIsNoneForFilesThatCannotBeRead) {
    EXPECT_EQ(service_.pageCount(fixture("report.pdf")), 10);
    EXPECT_EQ(service_.pageCount(fixture("photos.pdf")), 5);
    EXPECT_EQ(service_.pageCount(fixture("damaged.pdf")), std::nullopt);
    EXPECT_EQ(service_.pageCount(fixture("encrypted.pdf")), std::nullopt);
    EXPECT_EQ(service_.pageCount(fixture("gone.pdf")), std::nullopt);
}

// ---- the note after compressing -------------------------------------------------------

PdfImageReport reportOf(const QList<PdfImageReport::Entry>& entries) {
    // The parameter hides the folder-listing function of the same name, so this wraps the list it
    // was given.
    return {entries};
}

// A plain TEST, because the note is made by a static function from the report alone and needs
// neither PDF files nor a service object.
TEST(PdfCompressionNote, WordsEachOutcome) {
    using Entry = PdfImageReport::Entry;
    constexpr auto kept = PdfImageAction::kept;
    constexpr auto smaller = PdfImageAction::downsampled;
    EXPECT_EQ(PdfToolsService::_compressionNote({}),
              "This document has no images to recompress, so only its data streams were "
              "tightened.");
    // Builds four equal entries of kept images. Their equal sizes before and after play no part in
    // the sentence, which gives only the count.
    EXPECT_EQ(PdfToolsService::_compressionNote(reportOf(QList<Entry>(4, Entry{kept, 10, 10}))),
              "All 4 images are already at or below the target quality, so none were re-encoded.");
    // Downsampled and recompressed images both count as recompressed: 1,000,000 bytes become
    // 600,000, a saving of 40%. The three kept images add to the total of 5 but contribute no
    // bytes.
    EXPECT_EQ(PdfToolsService::_compressionNote(
                  reportOf({{smaller, 500'000, 300'000},
                            {PdfImageAction::recompressed, 500'000, 300'000},
                            {kept, 0, 0},
                            {kept, 0, 0},
                            {kept, 0, 0}})),
              "Recompressed 2 of 5 images, cutting their stored size by 40%.");
    // 12.5% rounds half away from zero.
    EXPECT_EQ(PdfToolsService::_compressionNote(reportOf({{smaller, 8, 7}})),
              "Recompressed 1 of 1 images, cutting their stored size by 13%.");
    // An image re-encoded to the same size saves 0%, so the clause about the saving is left out
    // while the image is still counted.
    EXPECT_EQ(PdfToolsService::_compressionNote(reportOf({{smaller, 8, 8}, {kept, 0, 0}})),
              "Recompressed 1 of 2 images.");
}

}  // namespace
