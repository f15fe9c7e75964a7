#pragma once

#include <optional>

// Windows-1252 ("WinAnsi"), the 8-bit code page of the standard PDF fonts and of older Word
// documents. Qt offers no such codec without ICU, whose converters cost more to load than a
// short document takes to read; libharu takes bytes: a UTF-8 "é" handed to it unmapped would
// print as "Ã©".
namespace WinAnsi {

// The code of a character. None for characters the encoding cannot show, and for control
// characters.
std::optional<unsigned char> encode(char32_t character);

// The character of a byte. The five bytes the code page leaves undefined stand for the control
// characters of the same number, as web browsers read them.
char16_t decode(unsigned char byte);

}  // namespace WinAnsi
