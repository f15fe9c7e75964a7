#pragma once

#include <optional>

// The Windows-1252 ("WinAnsi") code of a character, as the standard PDF fonts expect their
// text. Qt offers no such codec without ICU, and libharu takes bytes: a UTF-8 "é" handed to
// it unmapped would print as "Ã©".
namespace WinAnsi {

// None for characters the encoding cannot show, and for control characters.
std::optional<unsigned char> encode(char32_t character);

}  // namespace WinAnsi
