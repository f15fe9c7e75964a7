// The small readers behind RTF, text and Markdown inputs.
#include <gtest/gtest.h>

#include "services/document/document_text_decoder.h"
#include "services/document/rtf_reader.h"
#include "support/qt_printers.h"

namespace {

// The name becomes part of the generated test's name, so within the RTF table it must be unique
// and hold only letters, digits and underscores.
struct RtfCase {
    const char* name;
    // Built from a C string, this ends at the first zero byte. A row that needs one inside its
    // input has to pass an explicit length.
    QByteArray source;
    QString text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// RtfCase. Without it, a failing row would be shown as a dump of the struct's raw bytes.
void PrintTo(const RtfCase& value, std::ostream* out) {
    *out << value.name;
}

// The empty subclass gives the RTF rows a suite of their own, separate from the decoder rows,
// although both tables are instantiated under the same prefix.
class RtfToText : public ::testing::TestWithParam<RtfCase> {};

// The comparison is exact, so whitespace counts: paragraphs and table rows are parted by an empty
// line, cells by a tab, and a line break within a paragraph is a single newline.
TEST_P(RtfToText, KeepsTextAndBreaks) {
    EXPECT_EQ(RtfReader::toText(GetParam().source), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RtfToText,
    ::testing::Values(
        RtfCase{"ColourTableSkipped",
                R"({\rtf1\ansi{\colortbl;\red0\green0\blue0;}Hello\par World})", "Hello\n\nWorld"},
        RtfCase{"LineBreakStaysInsideTheParagraph", R"(a\line b)", "a\nb"},
        RtfCase{"SourceLineBreaksOnlyWrap", "Hel\r\nlo\r\n\\par\r\nWorld", "Hello\n\nWorld"},
        RtfCase{"HexEscapeInTheDefaultCodePage", R"(caf\'e9 \'93q\'94 \'80)",
                QStringLiteral("caf\u00e9 \u201Cq\u201D \u20AC")},
        RtfCase{"UnescapedByteInTheDefaultCodePage", "caf\xE9", QStringLiteral("caf\u00e9")},
        RtfCase{"CyrillicCodePage", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2})",
                QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442")},
        RtfCase{"DoubleByteCodePage", R"({\rtf1\ansi\ansicpg932 \'82\'a0\'82\'a2})",
                QStringLiteral("\u3042\u3044")},
        RtfCase{"UnicodeSkipsItsFallback", R"(\u8212?)", QStringLiteral("\u2014")},
        RtfCase{"HexFallbackSkippedWhole", R"(\u8212\'97x)", QStringLiteral("\u2014x")},
        RtfCase{"NegativeUnicode", R"(\u-3913?)", QStringLiteral("\uF0B7")},
        RtfCase{"TwoFallbackBytesWithUc2", R"({\uc2\u21487\'ba\'c3x}y)",
                QStringLiteral("\u53EFxy")},
        RtfCase{"NoFallbackWithUc0", R"(\uc0\u233 x)", QStringLiteral("\u00e9x")},
        RtfCase{"UcEndsWithItsGroup", R"({\uc2 a}\u233 xy)", QStringLiteral("a\u00e9y")},
        RtfCase{"NonBreakingSpace", R"(a\~b)", "a b"},
        RtfCase{"EscapedBraceAndBackslash", R"(\{x\}\\)", "{x}\\"},
        RtfCase{"GeneratorSkipped", R"({\*\generator Writer 1.0;}text)", "text"},
        RtfCase{"StarredDestinationSkipped", R"({\*\bkmkstart x}y)", "y"},
        RtfCase{"UnknownStarredDestinationSkippedWhole",
                R"(a{\*\unknowndest 2450. ..{\pntxta )}(}b)", "ab"},
        RtfCase{"HeaderWithNestedPictureSkipped", R"({\header{\pict 01}AB}CD)", "CD"},
        RtfCase{"HeaderLeftIsAlsoSkipped", R"({\headerl left}body)", "body"},
        RtfCase{"PictureHexSkipped", R"(a{\pict\pngblip\picw10 89504e470d0a1a0a}b)", "ab"},
        RtfCase{"BinaryDataSkippedByItsLength", "a{\\pict\\bin6 }{\\x\\}}b", "ab"},
        RtfCase{"BinaryDataOutsideAPicture", "a\\bin3 {}\\b", "ab"},
        RtfCase{"EscapedBraceInsideASkippedGroup", R"(a{\*\x \} still skipped}b)", "ab"},
        RtfCase{"HiddenTextDropped", R"(a{\v hidden}b\v  c\v0 d)", "abd"},
        RtfCase{"PlainEndsHiddenText", R"(\v a\plain b)", "b"},
        RtfCase{"TextBoxFollowsTheParagraphThatAnchorsIt",
                R"(Before{\shp{\*\shpinst{\sp{\sn shapeType}{\sv 202}}{\shptxt Inside\par}})"
                R"({\shprslt Inside again}} after.\par Next)",
                "Before after.\n\nInside\n\nNext"},
        RtfCase{"TextBoxInASkippedHeaderStaysSkipped",
                R"({\header{\shp{\*\shpinst{\shptxt Head box}}}}Body)", "Body"},
        RtfCase{
            "TrackedDeletionsDroppedInsertionsKept",
            R"(Kept {\deleted\revauthdel1 removed }{\revised\revauth1 added }{\deleted a\v0 b}c)",
            "Kept added c"},
        RtfCase{"FieldResultKeptInstructionDropped",
                R"({\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt click}} and )"
                R"({\field{\fldinst PAGE}{\fldrslt 3}})",
                "click and 3"},
        RtfCase{"ObjectDataSkippedResultKept",
                R"({\object\objemb{\*\objclass Excel}{\*\objdata 0102}{\result shown}})", "shown"},
        RtfCase{"TableCellsAndRows", R"(\trowd a\cell b\cell\row c)", "a\tb\n\nc"},
        RtfCase{"ListNumberTextKept", R"({\pntext\f1\'b7\tab}Item)",
                QStringLiteral("\u00b7\tItem")},
        RtfCase{"OldNumberingDefinitionSkipped", R"({\pn\pnlvlbody{\pntxta .}}Item)", "Item"},
        RtfCase{
            "FootnotesAndEndnotesMoveBehindTheBody",
            R"(A.{\super\chftn{\footnote\pard{\super\chftn} Note one.}} B.)"
            R"({\super\chftn{\footnote\ftnalt\pard{\super\chftn} End one.}} C.)",
            QStringLiteral("A.[1] B.[i] C.\n\n\u2014\u2014\u2014\n\n1. Note one.\n\ni. End one.")},
        RtfCase{
            "EndnotesFollowFootnotesAndOwnMarksTakeNoNumber",
            R"(A{\super\chftn{\footnote\ftnalt\pard{\super\chftn} End one.}} B*)"
            R"({\footnote\pard * Own.} C{\super\chftn{\footnote\pard{\super\chftn} Foot one.}}.)",
            QStringLiteral("A[i] B* C[1].\n\n\u2014\u2014\u2014\n\n* Own.\n\n1. Foot one.\n\n"
                           "i. End one.")},
        RtfCase{"SpecialCharacters", R"(\lquote a\rquote  \ldblquote b\rdblquote \emdash\endash)",
                QStringLiteral("\u2018a\u2019 \u201Cb\u201D\u2014\u2013")},
        RtfCase{"TabsAndOptionalHyphen", R"(a\tab b\-c\_d)", "a\tbc-d"},
        RtfCase{"ManyParagraphBreaksCollapse", R"(a \par\par\par\par b)", "a\n\nb"},
        RtfCase{"BackslashBeforeDigitDropsOnlyIt", R"(\9x)", "9x"},
        RtfCase{"TrailingBackslashStops", "end\\", "end"},
        RtfCase{"ControlWordNumberAndDelimiter", R"({\fs24 Big}{\b0 plain})", "Bigplain"},
        RtfCase{"UnbalancedClosingBracesAreHarmless", R"(}}}a{{\fonttbl x}b)", "ab"}),
    [](const auto& info) { return std::string(info.param.name); });

// A reader that called itself for each group would need 200000 nested stack frames here and could
// overflow the stack.
TEST(RtfReader, DeepNestingIsReadWithoutRecursion) {
    // The braces balance, so the text sits at the deepest level and each group is both opened and
    // closed.
    const QByteArray source =
        QByteArray(200000, '{') + QByteArray("deep") + QByteArray(200000, '}');
    EXPECT_EQ(RtfReader::toText(source), "deep");
}

TEST(RtfReader, CountsPicturesOnceAndNoticesTables) {
    // Word processors store one picture in two forms. The shppict copy counts and its nonshppict
    // twin does not; the picture inside the shape's pib property counts and the one in shprslt
    // does not, which makes two out of four \pict groups.
    const DocumentContent content = RtfReader::read(
        R"({\rtf1 Text{\*\shppict{\pict\pngblip 00}}{\nonshppict{\pict\wmetafile8 00}})"
        R"({\shp{\*\shpinst{\sp{\sn pib}{\sv{\pict\jpegblip 00}}}}{\shprslt{\pict 00}}})"
        R"(\par\trowd x\cell\row})");
    EXPECT_EQ(content.picturesLeftOut, 2);
    // A single row with one cell is enough to set the flag.
    EXPECT_TRUE(content.tablesFlattened);
    // \par ends the first block and \row the second, and the skipped pictures leave no empty
    // blocks between them. The parentheses around the list keep the macro from splitting its
    // arguments at the comma inside the braces.
    EXPECT_EQ(content.blocks, (QList<DocumentBlock>{DocumentBlock::paragraph("Text"),
                                                    DocumentBlock::paragraph("x")}));
    // The counterpart without tables or pictures shows that the flag and the count depend on the
    // input and are not simply always set.
    EXPECT_FALSE(RtfReader::read("{\\rtf1 plain}").tablesFlattened);
    EXPECT_EQ(RtfReader::read("{\\rtf1 plain}").picturesLeftOut, 0);
}

struct DecodeCase {
    const char* name;
    QByteArray bytes;
    QString text;
};

// Serves the decoder rows as the overload above serves the RTF rows; GoogleTest picks between them
// by parameter type.
void PrintTo(const DecodeCase& value, std::ostream* out) {
    *out << value.name;
}

class DecodeText : public ::testing::TestWithParam<DecodeCase> {};

// Bytes that form valid UTF-8 are read as such, otherwise as Latin-1, where each byte maps to the
// code point of the same value: E9 becomes U+00E9.
TEST_P(DecodeText, Utf8OrLatin1) {
    EXPECT_EQ(DocumentTextDecoder::decode(GetParam().bytes), GetParam().text);
}

// One leading EF BB BF is dropped before either decoding, and a second one survives as U+FEFF. FF
// FE is not valid UTF-8 and gets no special treatment, so its four bytes become four Latin-1
// characters; the explicit length 4 and the added QChar(0) keep the final zero byte in the
// comparison. In new rows, a \x escape must not be followed directly by a character that is itself
// a hex digit, since the escape would absorb it.
INSTANTIATE_TEST_SUITE_P(
    Table, DecodeText,
    ::testing::Values(DecodeCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBFhello", "hello"},
                      DecodeCase{"OnlyTheFirstMarkIsSkipped", "\xEF\xBB\xBF\xEF\xBB\xBFx",
                                 QStringLiteral("\uFEFFx")},
                      DecodeCase{"Utf8", "caf\xC3\xA9", QStringLiteral("caf\u00e9")},
                      DecodeCase{"InvalidUtf8IsLatin1", "caf\xE9s", QStringLiteral("caf\u00e9s")},
                      DecodeCase{"MarkSkippedBeforeLatin1", "\xEF\xBB\xBF\xE9t\xE9",
                                 QStringLiteral("\u00e9t\u00e9")},
                      DecodeCase{"Utf16MarkIsNotRecognised", QByteArray("\xFF\xFEh\x00", 4),
                                 QStringLiteral("\u00ff\u00feh") + QChar(0)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
