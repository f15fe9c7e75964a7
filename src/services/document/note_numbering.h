#pragma once

#include <QString>
#include <QStringView>

// Footnotes and endnotes are moved behind the body text, so each keeps the number Word shows
// at its reference: "1. Test footnote text" at the end, "[1]" where it was referenced.
namespace NoteNumbering {

enum class Style { decimal, lowerRoman, upperRoman, lowerLetter, upperLetter, symbols };

// The style named by a WordprocessingML numFmt value ("decimal", "lowerRoman", "chicago" …);
// `fallback` for names without a plain-text form.
Style styleNamed(QStringView name, Style fallback);

// The mark of note `number` (1-based) in `style`: "3", "iii", "C", "‡" …
QString mark(int number, Style style);

// The start of a note's first paragraph: "1. " after a number or letter, "* " after a symbol.
QString notePrefix(const QString& mark);

// The paragraph that stands between the body and the notes moved behind it.
QString separator();

}  // namespace NoteNumbering
