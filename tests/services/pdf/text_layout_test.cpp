/*
 * Checks how text becomes measured glyphs: the font and bytes each character gets, the width of a
 * run, where lines break and how far text may be stretched. Round fake advances let the expected
 * widths be worked out by hand. A string is first resolved into glyphs with the fake fonts, and
 * measuring and wrapping then work from those glyphs without seeing the fonts again.
 */
#include "services/pdf/text_layout.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "support/qt_printers.h"

namespace {

using TextLayout::Glyphs;
using TextLayout::LineRange;

// Made-up fonts with round advances: every character of the standard font is 0.5 wide at
// size 1 (a space 0.25), the bold one 0.6, and the fallback 1.0.
class RoundFonts : public TextLayout::Fonts {
public:
    explicit RoundFonts(bool withFallback = true) : withFallback_(withFallback) {}

    // A handle is just the address of a member, enough to tell the fonts apart; the ints behind
    // them are never read.
    TextLayout::FontHandle standard(bool bold) override { return bold ? &bold_ : &regular_; }
    // Ignores the character, so an existing fallback covers whatever it is asked for; null means
    // there is none, which resolve must answer with a question mark.
    TextLayout::FontHandle fallback(char32_t, bool) override {
        return withFallback_ ? &fallback_ : nullptr;
    }
    double advance(TextLayout::FontHandle font, const QByteArray& bytes) override {
        // Tested before the space, so the fallback is 1.0 wide for any bytes.
        if (font == &fallback_) {
            return 1.0;
        }
        if (bytes == " ") {
            return 0.25;
        }
        return font == &bold_ ? 0.6 : 0.5;
    }

    // Which font drew a glyph: "regular", "bold" or "fallback".
    QString nameOf(TextLayout::FontHandle font) const {
        return font == &fallback_ ? "fallback" : font == &bold_ ? "bold" : "regular";
    }

private:
    bool withFallback_;
    int regular_ = 0;
    int bold_ = 0;
    int fallback_ = 0;
};

// Each glyph as "{font}:{bytes}", bytes outside printable ASCII as "\x.." escapes.
QStringList describe(const Glyphs& glyphs, const RoundFonts& fonts) {
    QStringList described;
    for (const auto& glyph : glyphs) {
        QString bytes;
        for (const char byte : glyph.bytes) {
            // Plain char may be signed: 0xE9 would then be negative and not come out as the two
            // digits e9.
            const auto value = static_cast<unsigned char>(byte);
            bytes += value >= 0x20 && value < 0x7F
                         ? QString(QChar(value))
                         : QStringLiteral("\\x%1").arg(value, 2, 16, QLatin1Char('0'));
        }
        described.append(fonts.nameOf(glyph.font) + ":" + bytes);
    }
    return described;
}

// The text of each line.
QStringList linesOf(const QString& text, double maxWidth, double size = 10) {
    RoundFonts fonts;
    const Glyphs glyphs = TextLayout::resolve(text, false, fonts);
    QStringList lines;
    for (const LineRange& line : TextLayout::wrap(glyphs, maxWidth, size)) {
        QString shown;
        // Ranges are half-open glyph indexes, so spaces dropped at a wrap simply lie outside them.
        // Reading the bytes as UTF-8 holds for the ASCII texts used here; a WinAnsi byte such as
        // 0xE9 would not survive it.
        for (std::size_t i = line.start; i < line.end; ++i) {
            shown += QString::fromUtf8(glyphs[i].bytes);
        }
        lines.append(shown);
    }
    return lines;
}

struct ResolveCase {
    const char* name;
    QString text;
    bool withFallback;
    QStringList expected;
};

class TextLayoutResolve : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(TextLayoutResolve, PicksTheFontAndBytesOfEachCharacter) {
    const ResolveCase& c = GetParam();
    RoundFonts fonts(c.withFallback);
    // The same fonts object must resolve and describe: another one has other addresses, and nameOf
    // would call every glyph regular.
    EXPECT_EQ(describe(TextLayout::resolve(c.text, false, fonts), fonts), c.expected);
}

const ResolveCase resolveCases[] = {
    {"WinAnsiInTheStandardFont", "a\u00e9", true, {"regular:a", "regular:\\xe9"}},
    {"EuroSignHasAWinAnsiCode", "\u20ac", true, {"regular:\\x80"}},
    {"TabsBecomeFourSpaces",
     "a\tb",
     true,
     {"regular:a", "regular: ", "regular: ", "regular: ", "regular: ", "regular:b"}},
    {"CarriageReturnsAndControlsDrawNothing", "a\r\u0001b\u0085", true, {"regular:a", "regular:b"}},
    {"OtherScriptsUseTheFallbackInUtf8", "\u0416", true, {"fallback:\\xd0\\x96"}},
    {"WithoutTheFallbackOtherScriptsAreQuestionMarks", "\u0416", false, {"regular:?"}},
    {"BeyondTheBasicPlaneIsAQuestionMark", QString::fromUcs4(U"\U0001F600"), true, {"regular:?"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TextLayoutResolve, ::testing::ValuesIn(resolveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextLayout, AdvancesComeFromTheFontAndScaleWithTheSize) {
    RoundFonts fonts;
    const Glyphs regular = TextLayout::resolve("ab c", false, fonts);
    EXPECT_DOUBLE_EQ(TextLayout::width(regular, 10), 5 + 5 + 2.5 + 5);
    // Start 1 and end 3 pick the b and the space; the end is not counted.
    EXPECT_DOUBLE_EQ(TextLayout::width(regular, 1, 3, 10), 5 + 2.5);
    EXPECT_TRUE(regular[2].isSpace);
    const Glyphs bold = TextLayout::resolve("ab", true, fonts);
    EXPECT_DOUBLE_EQ(TextLayout::width(bold, 10), 12);
}

struct WrapCase {
    const char* name;
    QString text;
    double maxWidth;  // at size 10: a letter is 5 wide, a space 2.5
    QStringList expected;
};

class TextLayoutWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(TextLayoutWrap, BreaksLines) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(linesOf(c.text, c.maxWidth), c.expected);
}

// The widths decide each break: aa bb takes 10 + 2.5 + 10 = 22.5, and one more space and word
// would make 35, over 30. After a broken word, d e takes 5 + 2.5 + 5 = 12.5 and fits in 15.
const WrapCase wrapCases[] = {
    {"EverythingFits", "aa bb", 100, {"aa bb"}},
    {"AWordThatDoesNotFitMovesOn", "aa bb cc", 30, {"aa bb", "cc"}},
    {"AWordThatExactlyFitsStays", "aa bb", 22.5, {"aa bb"}},
    {"SpacesAtAWrapAreDropped", "aa    bb", 15, {"aa", "bb"}},
    {"TheFirstLineKeepsItsIndent", "  aa bb", 20, {"  aa", "bb"}},
    {"AWordWiderThanTheLineIsBrokenInside", "abcdefg", 15, {"abc", "def", "g"}},
    {"ABrokenWordLetsTheNextWordFollowOnItsLastLine", "abcd e", 15, {"abc", "d e"}},
    {"ALineNarrowerThanOneGlyphStillTakesOne", "ab", 1, {"a", "b"}},
    {"NoTextIsOneEmptyLine", "", 50, {""}},
    {"OnlySpacesIsOneEmptyLine", "   ", 50, {""}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TextLayoutWrap, ::testing::ValuesIn(wrapCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextLayout, StretchStaysWithinWhatLibharuAccepts) {
    // The factor is wanted over natural, held between 0.1 and 3: 5 / 100 = 0.05 becomes 0.1, and
    // 1000 / 100 = 10 becomes 3. A natural width of 0 has no ratio and gives 1.
    const struct {
        double natural;
        double wanted;
        double expected;
    } cases[] = {{100, 150, 1.5}, {100, 5, 0.1}, {100, 1000, 3.0}, {0, 50, 1.0}, {100, 100, 1.0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(TextLayout::stretchFor(c.natural, c.wanted), c.expected)
            << c.natural << " → " << c.wanted;
    }
}

TEST(TextLayout, PrintableTextKeepsLineFeedsForTheCaller) {
    EXPECT_EQ(TextLayout::printable("a\tb\r\nc"), QString("a    b\nc"));
}

}  // namespace
