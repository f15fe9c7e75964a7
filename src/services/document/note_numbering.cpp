#include "services/document/note_numbering.h"

#include <array>

namespace NoteNumbering {

namespace {

QString roman(int number) {
    static constexpr std::array<std::pair<int, const char*>, 13> numerals = {{{1000, "m"},
                                                                              {900, "cm"},
                                                                              {500, "d"},
                                                                              {400, "cd"},
                                                                              {100, "c"},
                                                                              {90, "xc"},
                                                                              {50, "l"},
                                                                              {40, "xl"},
                                                                              {10, "x"},
                                                                              {9, "ix"},
                                                                              {5, "v"},
                                                                              {4, "iv"},
                                                                              {1, "i"}}};
    QString out;
    for (const auto& [value, numeral] : numerals) {
        while (number >= value) {
            out += QLatin1StringView(numeral);
            number -= value;
        }
    }
    return out;
}

// Word counts letters as a, b, … z, aa, bb, … zz, aaa: the letter repeats.
QString letters(int number) {
    const int repeat = (number - 1) / 26 + 1;
    return QString(repeat, QChar(u'a' + (number - 1) % 26));
}

// Word's "chicago" style: *, †, ‡, §, then the same symbols doubled, tripled …
QString symbols(int number) {
    static constexpr std::array<char16_t, 4> marks = {u'*', u'\u2020', u'\u2021', u'\u00A7'};
    const int repeat = (number - 1) / 4 + 1;
    return QString(repeat, QChar(marks[size_t((number - 1) % 4)]));
}

}  // namespace

Style styleNamed(QStringView name, Style fallback) {
    if (name == u"decimal") {
        return Style::decimal;
    }
    if (name == u"lowerRoman") {
        return Style::lowerRoman;
    }
    if (name == u"upperRoman") {
        return Style::upperRoman;
    }
    if (name == u"lowerLetter") {
        return Style::lowerLetter;
    }
    if (name == u"upperLetter") {
        return Style::upperLetter;
    }
    if (name == u"chicago") {
        return Style::symbols;
    }
    return fallback;
}

QString mark(int number, Style style) {
    if (number < 1) {
        return QString::number(number);
    }
    switch (style) {
        case Style::decimal:
            return QString::number(number);
        case Style::lowerRoman:
            return roman(number);
        case Style::upperRoman:
            return roman(number).toUpper();
        case Style::lowerLetter:
            return letters(number);
        case Style::upperLetter:
            return letters(number).toUpper();
        case Style::symbols:
            return symbols(number);
    }
    return QString::number(number);
}

QString notePrefix(const QString& mark) {
    return !mark.isEmpty() && mark.back().isLetterOrNumber() ? mark + QStringLiteral(". ")
                                                             : mark + QLatin1Char(' ');
}

QString separator() {
    return QStringLiteral("\u2014\u2014\u2014");
}

}  // namespace NoteNumbering
