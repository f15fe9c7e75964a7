/*
 * Checks the text taken out of PDF files and the tidying of its line ends. For each producer in a
 * table, a PDF is written to a temporary folder, extracted, and compared word by word with what
 * pdftotext reads from the same file. Separate tests cover page breaks, a scan without text and a
 * file that is not a PDF. The tidying step is tested directly on strings, without a PDF.
 */
#include "services/document/pdf_text_extractor.h"

#include <gtest/gtest.h>

#include <functional>

#include "services/pdf/pdf_writer.h"
#include "support/ocr_test_support.h"
#include "support/office_suite.h"
#include "support/pdf_fixtures.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "support/user_pdfs.h"
#include "utils/conversion_exception.h"

namespace {

// A text PDF from one producer and words that must come out of it whole.
struct ProducerCase {
    const char* name;
    // Creates the PDF at the given path. It runs inside the test, so each file is made only when
    // its case runs.
    std::function<void(const QString& path)> write;
    QStringList mustContain;
};

void PrintTo(const ProducerCase& value, std::ostream* out) {
    *out << value.name;
}

class TextOfUsersPdfs : public ::testing::TestWithParam<ProducerCase> {};

// The words match pdftotext's word for word: spaces that exist only as gaps between placed
// words, ligatures, subset fonts with their own glyph numbers and embedded fallback fonts all
// come out as a reader sees them.
TEST_P(TextOfUsersPdfs, GivesTheWordsPdftotextReads) {
    const TempFolder folder;
    const QString path = folder.filePath("input.pdf");
    GetParam().write(path);
    const QString text = PdfTextExtractor::extract(path);
    const QStringList words = UserPdfs::wordsOf(text);
    // Both sides are lists of words, so differences in spacing and line breaks do not count, but
    // the order of the words does.
    EXPECT_EQ(words, UserPdfs::pdftotextWords(path)) << text.toStdString();
    // Two equal lists could still lack the same word, so a few are also required by name. These
    // are whole entries with their punctuation: "club." matches and "club" would not.
    for (const QString& word : GetParam().mustContain) {
        EXPECT_TRUE(words.contains(word)) << word.toStdString() << " in " << text.toStdString();
    }
}

// The chosen words aim at what is easily lost: "office", "final" and "affluent" hold letter pairs
// that fonts often join into ligatures, and the accented, Greek and Cyrillic words need more than
// the basic Latin glyphs.
INSTANTIATE_TEST_SUITE_P(
    Producers, TextOfUsersPdfs,
    ::testing::Values(
        ProducerCase{"QtPdfWriterSubsetTrueType",
                     [](const QString& path) {
                         UserPdfs::writeQtPdf(path, {"Quarterly report of the garden club.",
                                                     "Second page: café, naïve, 12 € fee."});
                     },
                     {"Quarterly", "club.", "café,", "naïve,", "€"}},
        ProducerCase{"GhostscriptType1PlacedWords",
                     [](const QString& path) {
                         UserPdfs::writeGhostscriptPdf(
                             path, {{"Hello, here is some text", "the final office figures"},
                                    {"A second page follows"}});
                     },
                     {"Hello,", "here", "is", "some", "text", "final", "office", "figures"}},
        ProducerCase{"LibreOfficeWriterSubsetTrueTypeWithFallbackFonts",
                     [](const QString& path) {
                         OfficeSuite::save(
                             OfficeSuite::headingAndParagraphs(
                                 "Quarterly report",
                                 {"The office figures for the fiscal year show affluent members.",
                                  "Gr\u00fc\u00dfe aus K\u00f6ln \u2013 12 \u20ac fee; "
                                  "na\u00efve caf\u00e9 \u201cquoted\u201d text.",
                                  "\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440, "
                                  "\u6771\u4eac\u306e\u4f1a\u8b70."}),
                             QStringLiteral("pdf"), path);
                     },
                     {"office", "fiscal", "affluent", "Gr\u00fc\u00dfe", "\u20ac",
                      "\u041f\u0440\u0438\u0432\u0435\u0442"}},
        ProducerCase{"OwnWriterWithEmbeddedDejaVu",
                     [](const QString& path) {
                         // The project's own writer makes this file, so text it lays out must also
                         // come back whole, with Latin, Greek and Cyrillic in one document.
                         PdfWriter writer;
                         writer.addFlowingText({{.text = "Plain Latin words first."},
                                                {.text = "Καλημέρα κόσμε, Привет мир"}});
                         writer.save(path);
                     },
                     {"Plain", "Καλημέρα", "κόσμε,", "Привет", "мир"}}),
    [](const ::testing::TestParamInfo<ProducerCase>& info) { return info.param.name; });

TEST(PdfTextExtractor, PagesAreSetApartByABlankLine) {
    const TempFolder folder;
    const QString path = folder.filePath("pages.pdf");
    PdfFixtures::writeTextPdf(path, {"First page", "Second page", "Third page"});
    // The blank line stands only between pages; nothing follows the last one.
    EXPECT_EQ(PdfTextExtractor::extract(path), "First page\n\nSecond page\n\nThird page");
}

TEST(PdfTextExtractor, AScanHasNoText) {
    const TempFolder folder;
    // The words exist only as pixels in a picture, which is then wrapped in a PDF. Extraction must
    // return an empty string, not throw and not try to recognise the letters.
    const QString png = folder.write(
        "scan.png", OcrTestSupport::pngBytes(OcrTestSupport::textPicture("Only pixels here")));
    const QString path = folder.filePath("scan.pdf");
    UserPdfs::writeImg2pdfScan(path, png);
    EXPECT_EQ(PdfTextExtractor::extract(path), "");
}

TEST(PdfTextExtractor, AFileThatIsNoPdfRaisesTheRendererReason) {
    const TempFolder folder;
    const QString path = folder.write("fake.pdf", "not a pdf at all");
    try {
        PdfTextExtractor::extract(path);
        // Reached only if extraction returns normally, for example with an empty text, which would
        // make a broken file look like a scan.
        FAIL() << "no exception";
    } catch (const ConversionException& error) {
        EXPECT_EQ(error.message(), "This PDF could not be opened.");
    }
}

// Raw text as it might come from a page, and the same text after tidying.
struct TidyCase {
    const char* name;
    QString raw;
    QString tidied;
};

void PrintTo(const TidyCase& value, std::ostream* out) {
    *out << value.name;
}

class Tidy : public ::testing::TestWithParam<TidyCase> {};

TEST_P(Tidy, MakesPlainLines) {
    EXPECT_EQ(PdfTextExtractor::tidy(GetParam().raw), GetParam().tidied);
}

// Both "\r\n" and a lone "\r" become "\n", and spaces and tabs before a line end or the end of the
// text go. Four line ends in a row shrink to two, which leaves one blank line. In the last case
// stripping the spaces leaves only line ends, and the result is empty.
INSTANTIATE_TEST_SUITE_P(
    Table, Tidy,
    ::testing::Values(TidyCase{"WindowsLineEnds", "one\r\ntwo\rthree", "one\ntwo\nthree"},
                      TidyCase{"SpacesBeforeLineEnds", "one  \r\ntwo \t", "one\ntwo"},
                      TidyCase{"AtMostOneBlankLine", "one\n\n\n\ntwo", "one\n\ntwo"},
                      TidyCase{"SpacesInsideLinesStay", "a  b", "a  b"},
                      TidyCase{"OnlyWhitespaceIsEmpty", " \r\n \n", ""}),
    [](const ::testing::TestParamInfo<TidyCase>& info) { return info.param.name; });

}  // namespace
