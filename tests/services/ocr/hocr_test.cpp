/*
 * Feeds hOCR markup to Hocr::parse and checks the page it returns: text, paragraph index of each
 * line, page size, word boxes and confidences. Small builder functions nest word spans into lines,
 * paragraphs and a page, so a case spells out only what it is about. A table of such strings runs
 * through one parameterized test, and separate tests cover boxes, confidences and entities. The
 * shared strings are namespace constants built at start-up in the order they are written, so they
 * must stay above the table that uses them.
 */
#include "services/ocr/hocr.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <ostream>

#include "support/qt_printers.h"

// GoogleTest finds this overload through the namespace of OcrWord, so it has to stay outside the
// unnamed namespace below. Inside it the lookup would miss the function and a failed comparison
// would not print the word this way.
void PrintTo(const OcrWord& word, std::ostream* out) {
    *out << '"' << word.text.toStdString() << "\" at " << word.left << ',' << word.top << ' '
         << word.width << 'x' << word.height << " (" << word.confidence << "%)";
}

namespace {

// A word span the way Tesseract writes them.
QString word(const QString& id, const QString& text, const QString& box, int confidence = 90) {
    // The text is filled in last and unescaped: tests can pass markup or entities as the text, and
    // a percent sign followed by a digit in it is not taken for a placeholder.
    return QStringLiteral("<span class='ocrx_word' id='%1' title='bbox %2; x_wconf %3'>%4</span>")
        .arg(id, box)
        .arg(confidence)
        .arg(text);
}

QString line(const QString& id, const QString& words) {
    // The box is a fixed 10 by 10 and does not enclose the words the tests put in, so the word
    // boxes they expect can only come from the word spans themselves.
    return QStringLiteral(
               "<span class='ocr_line' id='%1' title='bbox 0 0 10 10; baseline 0 -3'>%2"
               "</span>")
        .arg(id, words);
}

// The content goes in as it is, which lets a case put a whole paragraph inside another one.
QString paragraph(const QString& id, const QString& lines) {
    return QStringLiteral("<p class='ocr_par' id='%1' lang='eng' title='bbox 0 0 10 10'>%2</p>")
        .arg(id, lines);
}

// The default title states a box of 400 by 300, the size HocrCase expects unless told otherwise. A
// case replaces the title to state another size or none. The attribute is in single quotes, so the
// title may hold double quotes but no single ones.
QString page(const QString& content,
             const QString& title = QStringLiteral("image \"\"; bbox 0 0 400 300; ppageno 0")) {
    return QStringLiteral(
               "  <div class='ocr_page' id='page_1' title='%1'>\n"
               "   <div class='ocr_carea' id='block_1_1' title='bbox 0 0 10 10'>%2"
               "</div>\n  </div>\n")
        .arg(title, content);
}

// The two spans have a line break and a space between them, while those of onTheMat touch. Both
// are expected to come out with one space between words, so the separator must come from the
// parser and not from the white space in the markup.
const QString theCat =
    line("line_1", word("w1", "The", "10 10 60 40") + "\n " + word("w2", "cat", "70 10 120 40"));
const QString sat = line("line_2", word("w3", "sat", "10 50 60 80"));
const QString onTheMat =
    line("line_3", word("w4", "On", "10 100 40 130") + word("w5", "the", "50 100 90 130") +
                       word("w6", "mat", "100 100 150 130"));

// One row of the table. The image size handed to the parser defaults to 800 by 600 and the
// expected page size to 400 by 300; because they differ, a result shows whether the size came from
// the page box or from the image.
struct HocrCase {
    const char* name;
    QString hocr;
    int width = 800;
    int height = 600;
    QString expectedText;
    QList<int> expectedParagraphs;  // of each line, in order
    int expectedWidth = 400;
    int expectedHeight = 300;
};

class HocrParse : public ::testing::TestWithParam<HocrCase> {};

// The indices are gathered into one list first, so a mismatch prints the whole sequence. The loop
// also holds the parser to a rule: a line without words must not appear in the result.
TEST_P(HocrParse, GivesTheLinesParagraphsAndPageSize) {
    const HocrCase& c = GetParam();
    const OcrPage parsed = Hocr::parse(c.hocr, c.width, c.height);
    EXPECT_EQ(parsed.text(), c.expectedText);
    QList<int> paragraphs;
    for (const OcrLine& parsedLine : parsed.lines) {
        EXPECT_FALSE(parsedLine.words.isEmpty());
        paragraphs.append(parsedLine.paragraph);
    }
    EXPECT_EQ(paragraphs, c.expectedParagraphs);
    EXPECT_EQ(parsed.width, c.expectedWidth);
    EXPECT_EQ(parsed.height, c.expectedHeight);
}

// Deep enough to exhaust the stack of a walk that follows any nesting.
QString nested(int depth, const QString& inside) {
    // Opening and closing tags are equal in number, so the markup stays well formed at any depth
    // and a case built on it tests the nesting alone.
    return QStringLiteral("<div>").repeated(depth) + inside +
           QStringLiteral("</div>").repeated(depth);
}

// Fields a row leaves out keep their defaults from HocrCase. Paragraph indices follow the output,
// not the markup: with "sat" directly in an outer paragraph and "The cat" in one nested inside it,
// the inner one gets 0 and the outer one 1. A paragraph that yields no words uses up no index, so
// three paragraphs with an empty one in the middle give 0 and 1. Loose words come last even when
// they stand first in the markup.
const HocrCase hocrCases[] = {
    {.name = "OneParagraphOfTwoLines",
     .hocr = page(paragraph("par_1", theCat + sat)),
     .expectedText = "The cat\nsat",
     .expectedParagraphs = {0, 0}},
    {.name = "ASecondParagraphStartsAfterABlankLine",
     .hocr = page(paragraph("par_1", theCat + sat) + paragraph("par_2", onTheMat)),
     .expectedText = "The cat\nsat\n\nOn the mat",
     .expectedParagraphs = {0, 0, 1}},
    {.name = "UnclosedElementGivesAnEmptyPageOfTheGivenSize",
     .hocr = "<div class='ocr_page' title='bbox 0 0 400 300'><span class='ocrx_word' "
             "title='bbox 1 1 5 5'>word",
     .width = 640,
     .height = 480,
     .expectedText = "",
     .expectedParagraphs = {},
     .expectedWidth = 640,
     .expectedHeight = 480},
    {.name = "TextThatIsNotMarkupGivesAnEmptyPage",
     .hocr = "this is not hOCR <<<",
     .expectedText = "",
     .expectedParagraphs = {},
     .expectedWidth = 800,
     .expectedHeight = 600},
    {.name = "EmptyTextGivesAnEmptyPage",
     .hocr = "",
     .expectedText = "",
     .expectedParagraphs = {},
     .expectedWidth = 800,
     .expectedHeight = 600},
    {.name = "PageBoxGivesThePageSizeWhateverTheImageSize",
     .hocr = page(paragraph("par_1", sat), "image \"\"; bbox 0 0 2480 3508; ppageno 0"),
     .width = 100,
     .height = 50,
     .expectedText = "sat",
     .expectedParagraphs = {0},
     .expectedWidth = 2480,
     .expectedHeight = 3508},
    {.name = "PageWithoutBoxUsesTheImageSize",
     .hocr = page(paragraph("par_1", sat), "image \"\"; ppageno 0"),
     .expectedText = "sat",
     .expectedParagraphs = {0},
     .expectedWidth = 800,
     .expectedHeight = 600},
    {.name = "WordsWithoutTextOrBoxAreSkipped",
     .hocr = page(paragraph(
         "par_1",
         line("line_1", word("w1", "", "1 1 5 5") + word("w2", "  \n ", "1 1 5 5") +
                            "<span class='ocrx_word' id='w3' title='x_wconf 90'>nobox</span>"
                            "<span class='ocrx_word' id='w4'>notitle</span>" +
                            word("w5", " kept ", "1 1 5 5")))),
     .expectedText = "kept",
     .expectedParagraphs = {0}},
    {.name = "AParagraphWithoutWordsDoesNotTakeAnIndex",
     .hocr = page(paragraph("par_1", theCat) +
                  paragraph("par_2", line("line_9", word("w9", " ", "1 1 2 2"))) +
                  paragraph("par_3", onTheMat)),
     .expectedText = "The cat\n\nOn the mat",
     .expectedParagraphs = {0, 1}},
    {.name = "WithoutAPageAllWordSpansFormOneLine",
     .hocr = "<body><p>" + word("a", "loose", "1 1 5 5") + "</p><div>" +
             word("b", "words", "6 1 9 5") + word("c", "here", "1 9 5 12") + "</div></body>",
     .expectedText = "loose words here",
     .expectedParagraphs = {0},
     .expectedWidth = 800,
     .expectedHeight = 600},
    {.name = "WordsOutsideAnyParagraphFormTheLastParagraph",
     .hocr = "<div class='ocr_page' title='bbox 0 0 400 300'>" + word("loose", "tail", "1 1 5 5") +
             paragraph("par_1", theCat) + "</div>",
     .expectedText = "The cat\n\ntail",
     .expectedParagraphs = {0, 1}},
    {.name = "NestedParagraphsComeBeforeTheOneAroundThem",
     .hocr = page(paragraph("outer", sat + "<div>" + paragraph("inner", theCat) + "</div>")),
     .expectedText = "The cat\n\nsat",
     .expectedParagraphs = {0, 1}},
    {.name = "OnlyOcrLineFormsLinesOtherLineKindsSplitPerWord",
     .hocr = page(paragraph("par_1", "<span class='ocr_caption' id='cap_1' title='bbox 0 0 9 9'>" +
                                         word("w1", "Figure", "1 1 5 5") +
                                         word("w2", "one", "6 1 9 5") + "</span>")),
     .expectedText = "Figure\none",
     .expectedParagraphs = {0, 0}},
    {.name = "LinesWithoutIdsAreToldApartByTheirContent",
     .hocr = page(paragraph("par_1", "<span class='ocr_line'>" + word("w1", "first", "1 1 5 5") +
                                         "</span>" + "<span class='ocr_line'>" +
                                         word("w2", "second", "1 6 5 9") + "</span>")),
     .expectedText = "first\nsecond",
     .expectedParagraphs = {0, 0}},
    {.name = "ACompleteXhtmlDocumentParsesToo",
     .hocr = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"\n"
             "    \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
             "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title></title></head><body>" +
             page(paragraph("par_1", theCat)) + "</body></html>",
     .expectedText = "The cat",
     .expectedParagraphs = {0}},
    {.name = "NestingBeyondAnyRealLayoutIsNotFollowed",
     .hocr = page(nested(20000, paragraph("deep", sat)) + paragraph("par_1", theCat)),
     .expectedText = "The cat",
     .expectedParagraphs = {0}},
};

// The name of each row becomes part of the test name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HocrParse, ::testing::ValuesIn(hocrCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A box lists left, top, right and bottom, so "10 20 60 45" becomes a width of 50 and a height of
// 25. An extent of zero or less is raised to 1: "10 20 10 25" gives 1 by 5, and the reversed "9 9
// 2 2" gives 1 by 1 at 9,9. Confidence is held between 0 and 100, keeps its fraction, and is 0
// when the title states none.
TEST(HocrParse, WordsCarryTheirBoxesAndClampedConfidence) {
    const QString hocr = page(paragraph(
        "par_1",
        line("line_1",
             word("w1", "sure", "10 20 60 45", 96) + word("w2", "flat", "10 20 10 25", 150) +
                 "<span class='ocrx_word' id='w3' title='bbox 70 20 90 45'>noconf</span>"
                 "<span class='ocrx_word' id='w4' title='bbox 1 2 3 4; x_wconf 87.5'>half</span>"
                 "<span class='ocrx_word' id='w5' title='bbox 1 2 3 4; x_wconf -5'>low</span>"
                 "<span class='ocrx_word' id='w6' title='bbox 9 9 2 2;x_wconf 5'>back</span>")));
    const QList<OcrWord> expected = {
        {.text = "sure", .left = 10, .top = 20, .width = 50, .height = 25, .confidence = 96},
        {.text = "flat", .left = 10, .top = 20, .width = 1, .height = 5, .confidence = 100},
        {.text = "noconf", .left = 70, .top = 20, .width = 20, .height = 25, .confidence = 0},
        {.text = "half", .left = 1, .top = 2, .width = 2, .height = 2, .confidence = 87.5},
        {.text = "low", .left = 1, .top = 2, .width = 2, .height = 2, .confidence = 0},
        {.text = "back", .left = 9, .top = 9, .width = 1, .height = 1, .confidence = 5},
    };
    const QList<OcrWord> words = Hocr::parse(hocr, 400, 300).words();
    // Stops the test when the counts differ, since the loop below indexes both lists with the same
    // number.
    ASSERT_EQ(words.size(), expected.size());
    for (qsizetype i = 0; i < words.size(); ++i) {
        EXPECT_EQ(words[i], expected[i]) << "word " << i;
    }
}

// The first word is split over two elements and must come out as "R&D" with no space at the seam.
// The second uses numeric references: 8220 is hexadecimal 201C, the opening quotation mark.
TEST(HocrParse, WordTextIsAllTextBelowTheWordWithEntitiesDecoded) {
    const QString hocr = page(paragraph(
        "par_1", line("line_1", word("w1", "<strong>R&amp;</strong><em>D</em>", "1 1 9 9") +
                                    word("w2", "&#8220;quoted&#8221;", "1 1 9 9"))));
    EXPECT_EQ(Hocr::parse(hocr, 10, 10).text(), QString::fromUtf8("R&D \u201Cquoted\u201D"));
}

TEST(HocrParse, EntitiesDeclaredByTheDocumentAreNeverExpanded) {
    // An external entity would read a local file if the parser honoured the declaration.
    const QString hocr =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE html [<!ENTITY secret SYSTEM \"file:///etc/hostname\">"
        "<!ENTITY word \"expanded\">]>\n<html><body>" +
        page(paragraph("par_1", line("line_1", word("w1", "&secret;&word;", "1 1 9 9")))) +
        "</body></html>";
    // Both references come back exactly as written, the external one and the internal one. The
    // word is neither dropped nor emptied, and the declaration does not make the parser give up on
    // the document.
    EXPECT_EQ(Hocr::parse(hocr, 10, 10).text(), "&secret;&word;");
}

}  // namespace
