/*
 * Checks the reading of Markdown and plain text into a list of blocks and the writing of such a
 * list back to both forms. Reading and writing each have a table of cases, and a last test joins
 * the two directions through Markdown. The small paragraph, heading and item helpers keep the
 * expected lists short; block lists are compared as a whole, so order and count matter too.
 */
#include "services/document/document_blocks.h"

#include <gtest/gtest.h>

#include "support/document_test_support.h"
#include "support/qt_printers.h"

namespace {

using Blocks = QList<DocumentBlock>;

DocumentBlock paragraph(const QString& text) {
    return DocumentBlock::paragraph(text);
}
DocumentBlock heading(int level, const QString& text) {
    return DocumentBlock::heading(level, text);
}
DocumentBlock item(const QString& text) {
    return DocumentBlock::listItem(text);
}

struct MarkdownCase {
    const char* name;
    QString source;
    Blocks expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in a
// failure.
void PrintTo(const MarkdownCase& value, std::ostream* out) {
    *out << value.name;
}

class FromMarkdown : public ::testing::TestWithParam<MarkdownCase> {};

TEST_P(FromMarkdown, ReadsBlocks) {
    EXPECT_EQ(DocumentBlocks::fromMarkdown(GetParam().source), GetParam().expected);
}

// A heading needs one to six hashes and a space: seven hashes, or none after which a space
// follows, stay paragraph text. A list item may start with -, *, + or a number with . or ), and it
// ends the paragraph above without a blank line. Inside a fence blank lines and marks are plain
// text, and an unclosed fence runs to the end. Trailing space goes, but the indent of a
// paragraph's first line stays.
INSTANTIATE_TEST_SUITE_P(
    Table, FromMarkdown,
    ::testing::Values(
        MarkdownCase{
            "HeadingParagraphAndListItems",
            "# Title\nSome text\nmore text\n\n- a\n2) b",
            {heading(1, "Title"), paragraph("Some text\nmore text"), item("a"), item("b")}},
        MarkdownCase{"SevenHashesAreAParagraph", "####### deep", {paragraph("####### deep")}},
        MarkdownCase{"HashWithoutSpaceIsAParagraph", "#NoSpace", {paragraph("#NoSpace")}},
        MarkdownCase{"SixLevelsAndTrailingHashesStay", "###### Six ##", {heading(6, "Six ##")}},
        MarkdownCase{"CodeFenceIsOneParagraph",
                     "```\ncode\n\n  indented\n```",
                     {paragraph("code\n\n  indented")}},
        MarkdownCase{"UnclosedFenceTakesTheRest",
                     "intro\n```\n# not a heading\n- nor an item",
                     {paragraph("intro"), paragraph("# not a heading\n- nor an item")}},
        MarkdownCase{"OnlyBlankLines", "\n  \n\t\n", {}},
        MarkdownCase{"ListItemEndsParagraph",
                     "line one\n* star item\n+ plus item\n10. tenth",
                     {paragraph("line one"), item("star item"), item("plus item"), item("tenth")}},
        MarkdownCase{"EmphasisAndLinksStayAsText",
                     "Some *bold* and [link](http://x)",
                     {paragraph("Some *bold* and [link](http://x)")}},
        MarkdownCase{"LeadingSpaceOfFirstLineStays",
                     "   indented\nnext  \r\n",
                     {paragraph("   indented\nnext")}},
        MarkdownCase{
            "SpacesAfterHashesAreNotText", "#   Spaced title", {heading(1, "Spaced title")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FromPlainText, SplitsAtBlankLinesAndKeepsSingleBreaks) {
    // The single \r\n stays inside the first paragraph as it came; only the blank line splits.
    EXPECT_EQ(DocumentBlocks::fromPlainText("a\r\nb\r\n\r\nc"),
              (Blocks{paragraph("a\r\nb"), paragraph("c")}));
    // Marks mean nothing in plain text, and a line holding just a space counts as blank.
    EXPECT_EQ(DocumentBlocks::fromPlainText("# not a heading\n- nor an item\n \nnext"),
              (Blocks{paragraph("# not a heading\n- nor an item"), paragraph("next")}));
    EXPECT_TRUE(DocumentBlocks::fromPlainText(" \n\n").isEmpty());
}

struct WriteCase {
    const char* name;
    Blocks blocks;
    // Both texts are written from the same blocks, so a case shows where the two forms differ.
    QString markdown;
    QString plainText;
};

void PrintTo(const WriteCase& value, std::ostream* out) {
    *out << value.name;
}

class WriteText : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteText, MarkdownAndPlainText) {
    EXPECT_EQ(DocumentBlocks::toMarkdown(GetParam().blocks), GetParam().markdown);
    EXPECT_EQ(QString::fromUtf8(DocumentBlocks::toPlainTextUtf8(GetParam().blocks)),
              GetParam().plainText);
}

// Heading levels are clamped: 0 is written as one hash, 9 as six. In Markdown a list item is
// followed by a single line break, other blocks by a blank line, so an item x and the paragraph
// Body give "- x\nBody". Plain text puts a blank line between all blocks and drops empty ones;
// Markdown keeps the gap of an empty paragraph, which leaves four line breaks between "## A" and
// "- B".
INSTANTIATE_TEST_SUITE_P(
    Table, WriteText,
    ::testing::Values(WriteCase{"Empty", {}, "", ""},
                      WriteCase{"TitleListParagraph",
                                {heading(0, "Report"), item(" x "), paragraph("Body")},
                                "# Report\n\n- x\nBody",
                                "Report\n\nx\n\nBody"},
                      WriteCase{
                          "LevelNineClampsToSix", {heading(9, "Deep")}, "###### Deep", "Deep"},
                      WriteCase{"EmptyBlocksDropFromPlainText",
                                {heading(2, "A"), paragraph("   "), item("B")},
                                "## A\n\n\n\n- B",
                                "A\n\nB"},
                      WriteCase{"ConsecutiveItemsFormOneList",
                                {item("one"), item("two"), paragraph("after")},
                                "- one\n- two\nafter",
                                "one\n\ntwo\n\nafter"}),
    [](const auto& info) { return std::string(info.param.name); });

// These blocks survive because their levels lie in 1 to 6 and their texts have no outer spaces. A
// level 0 or 9 would come back as 1 or 6, so the round trip holds for such normal blocks only.
TEST(DocumentBlocks, MarkdownRoundTripKeepsStructure) {
    const Blocks blocks = {heading(1, "Intro"), paragraph("First line\nsecond line"),
                           item("a"),           item("b"),
                           heading(3, "End"),   paragraph("Bye")};
    EXPECT_EQ(DocumentBlocks::fromMarkdown(DocumentBlocks::toMarkdown(blocks)), blocks);
}

}  // namespace
