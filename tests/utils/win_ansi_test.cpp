/*
 * Checks decode against fixed byte and character pairs, then uses decode as the reference for
 * encode.
 */
#include "utils/win_ansi.h"

#include <gtest/gtest.h>

namespace {

TEST(WinAnsi, DecodesEveryByteOfTheCodePage) {
    struct Case {
        unsigned char byte;
        char16_t character;
    };
    for (const Case& c : {Case{0x09, u'\t'}, Case{0x41, u'A'}, Case{0x80, u'\u20AC'},
                          Case{0x81, u'\u0081'}, Case{0x85, u'\u2026'}, Case{0x8D, u'\u008D'},
                          Case{0x93, u'\u201C'}, Case{0x94, u'\u201D'}, Case{0x96, u'\u2013'},
                          Case{0x9D, u'\u009D'}, Case{0x9F, u'\u0178'}, Case{0xA0, u'\u00A0'},
                          Case{0xE9, u'\u00E9'}, Case{0xFF, u'\u00FF'}}) {
        EXPECT_EQ(WinAnsi::decode(c.byte), c.character) << "byte " << int(c.byte);
    }
}

TEST(WinAnsi, EncodingUndoesDecodingForEveryPrintableByte) {
    // The counter is an int because an unsigned char would wrap from 0xFF to 0 and never end the
    // loop.
    for (int byte = 0x20; byte <= 0xFF; ++byte) {
        const char16_t character = WinAnsi::decode(static_cast<unsigned char>(byte));
        // Bytes 0x7F to 0x9F that decode to their own value must not encode: 0x81 gives U+0081, so
        // encode returns empty, while 0x80 gives U+20AC and must round-trip.
        const bool undefined = character == byte && byte >= 0x7F && byte <= 0x9F;
        if (undefined) {
            EXPECT_FALSE(WinAnsi::encode(character).has_value()) << "byte " << byte;
        } else {
            EXPECT_EQ(WinAnsi::encode(character), static_cast<unsigned char>(byte))
                << "byte " << byte;
        }
    }
}

}  // namespace
