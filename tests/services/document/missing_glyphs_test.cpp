/*
 * Checks which advice is given for code points that have no glyph: none for an empty list, a named
 * font package when Chinese, Japanese or Korean is among them, and a general line for other
 * scripts.
 */
#include "services/document/missing_glyphs.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

namespace {

const QString eastAsianNote = QStringLiteral(
    "Some characters have no glyph in the available fonts and show as boxes: install "
    "fonts-wqy-microhei.");
const QString otherNote = QStringLiteral(
    "Some characters have no glyph in the available fonts and show as boxes: install a font "
    "that has them.");

TEST(MissingGlyphs, NamesTheFontPackageForChineseJapaneseAndKorean) {
    EXPECT_EQ(MissingGlyphs::note({}), QString());
    EXPECT_EQ(MissingGlyphs::note({0x6771}), eastAsianNote);          // Han
    EXPECT_EQ(MissingGlyphs::note({0x3072}), eastAsianNote);          // Hiragana
    EXPECT_EQ(MissingGlyphs::note({0x30AB}), eastAsianNote);          // Katakana
    EXPECT_EQ(MissingGlyphs::note({0xD55C}), eastAsianNote);          // Hangul
    // 0xA500 alone gets the general advice, but one Han character beside it is enough to name the
    // package.
    EXPECT_EQ(MissingGlyphs::note({0xA500, 0x6771}), eastAsianNote);  // mixed
    EXPECT_EQ(MissingGlyphs::note({0xA500}), otherNote);              // Vai
    // Needs more than sixteen bits, so the list holds whole code points, not UTF-16 units.
    EXPECT_EQ(MissingGlyphs::note({0x1F600}), otherNote);             // beyond the BMP
}

}  // namespace
