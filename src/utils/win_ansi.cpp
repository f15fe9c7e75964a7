/*
 * Maps single characters to Windows-1252 bytes and back. Outside 0x80 to 0x9F a byte equals its
 * Unicode number; inside that range both directions use the same table, where the position plus
 * 0x80 is the byte.
 */
#include "utils/win_ansi.h"

#include <array>

namespace WinAnsi {

namespace {

// The characters of bytes 0x80 to 0x9F; zero where Windows-1252 leaves the byte undefined.
constexpr std::array<char16_t, 32> upperControlRange = {
    u'\u20AC', 0,         u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', 0,         u'\u017D', 0,
    0,         u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', 0,         u'\u017E', u'\u0178'};

}  // namespace

std::optional<unsigned char> encode(char32_t character) {
    if ((character >= 0x20 && character <= 0x7E) || (character >= 0xA0 && character <= 0xFF)) {
        return static_cast<unsigned char>(character);
    }
    // Zero marks the undefined bytes in the table, so searching for it would wrongly find 0x81.
    if (character == 0) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < upperControlRange.size(); ++i) {
        // The left curly quote U+201C is found at position 19, which gives 0x93.
        if (upperControlRange[i] == character) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

char16_t decode(unsigned char byte) {
    if (byte < 0x80 || byte > 0x9F) {
        return byte;
    }
    const char16_t character = upperControlRange[byte - 0x80];
    return character != 0 ? character : byte;
}

}  // namespace WinAnsi
