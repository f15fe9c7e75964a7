/*
 * Turns text into glyphs and glyphs into lines. resolve picks a font, bytes and a size-independent
 * advance for each character; wrap then sums those advances at the real size and returns index
 * ranges into the same glyph vector, which must therefore stay unchanged while the ranges are
 * used. Nothing is kept between calls.
 */
#include "services/pdf/text_layout.h"

#include <QChar>
#include <QList>
#include <algorithm>

#include "utils/win_ansi.h"

namespace TextLayout {

namespace {

bool isControl(char32_t character) {
    return character < 0x20 || (character >= 0x7F && character < 0xA0);
}

// Characters libharu's UTF-8 encoding of an embedded font can carry.
bool isInBasicPlane(char32_t character) {
    return character <= 0xFFFF && !QChar::isSurrogate(character);
}

}  // namespace

QString printable(QString text) {
    text.replace(QLatin1Char('\t'), QStringLiteral("    "));
    text.remove(QLatin1Char('\r'));
    return text;
}

// The order of the tests matters: WinAnsi comes first, so the fallback is asked only for what the
// standard font cannot show, and controls are skipped before they could be reported as missing. A
// line feed is skipped too, so "a\nb" gives two glyphs and no break; callers split lines
// beforehand.
Glyphs resolve(const QString& text, bool bold, Fonts& fonts) {
    Glyphs glyphs;
    for (const char32_t character : printable(text).toUcs4()) {
        Glyph glyph;
        if (const auto code = WinAnsi::encode(character)) {
            glyph.font = fonts.standard(bold);
            glyph.bytes = QByteArray(1, char(*code));
        } else if (isControl(character)) {
            continue;
        } else if (FontHandle fallback =
                       isInBasicPlane(character) ? fonts.fallback(character, bold) : nullptr) {
            glyph.font = fallback;
            glyph.bytes = QString::fromUcs4(&character, 1).toUtf8();
        } else {
            fonts.missing(character);
            glyph.font = fonts.standard(bold);
            glyph.bytes = QByteArray("?");
        }
        // Only U+0020 allows a break; a no-break space counts as part of its word.
        glyph.isSpace = character == U' ';
        glyph.advance = fonts.advance(glyph.font, glyph.bytes);
        glyphs.push_back(std::move(glyph));
    }
    return glyphs;
}

double width(const Glyphs& glyphs, std::size_t from, std::size_t to, double size) {
    double total = 0;
    for (std::size_t i = from; i < to; ++i) {
        total += glyphs[i].advance * size;
    }
    return total;
}

double width(const Glyphs& glyphs, double size) {
    return width(glyphs, 0, glyphs.size(), size);
}

std::vector<LineRange> wrap(const Glyphs& glyphs, double maxWidth, double size) {
    std::vector<LineRange> lines;
    bool hasCurrent = false;
    LineRange current;
    double currentWidth = 0;

    // Starts a new line with glyphs[start, end), breaking the word over as many full lines
    // as it needs; what is left stays open as the current line.
    const auto placeWord = [&](std::size_t start, std::size_t end) {
        // Five glyphs 4 wide with maxWidth 10 become two full lines of two glyphs, and the fifth
        // stays open with width 4.
        while (true) {
            const double wordWidth = width(glyphs, start, end, size);
            if (wordWidth <= maxWidth) {
                current = {start, end};
                currentWidth = wordWidth;
                hasCurrent = true;
                return;
            }
            std::size_t cut = start;
            double used = 0;
            // The first glyph is taken even when too wide; otherwise start would not advance and
            // the loop would not end.
            while (cut < end && (cut == start || used + glyphs[cut].advance * size <= maxWidth)) {
                used += glyphs[cut].advance * size;
                ++cut;
            }
            lines.push_back({start, cut});
            start = cut;
            // Reached when the last glyph alone exceeds the width: no line is open, so the next
            // word starts a fresh one.
            if (start == end) {
                hasCurrent = false;
                return;
            }
        }
    };

    std::size_t i = 0;
    std::size_t pendingSpaces = 0;  // start of the spaces before the next word
    bool havePending = false;
    while (i < glyphs.size()) {
        std::size_t end = i;
        const bool space = glyphs[i].isSpace;
        while (end < glyphs.size() && glyphs[end].isSpace == space) {
            ++end;
        }
        // Spaces are only remembered until a word follows, so trailing ones never enter a line.
        if (space) {
            pendingSpaces = i;
            havePending = true;
        } else if (!hasCurrent) {
            // The indent is placed as part of the first word, so both are measured and broken
            // together.
            const bool keepIndent = lines.empty() && havePending;
            placeWord(keepIndent ? pendingSpaces : i, end);
            havePending = false;
        } else {
            const double spaces = havePending ? width(glyphs, pendingSpaces, i, size) : 0;
            const double word = width(glyphs, i, end, size);
            if (currentWidth + spaces + word <= maxWidth) {
                // Moving the end also takes in the spaces between. With glyphs 1 wide and maxWidth
                // 10, "aaaa bbbb cc" gives [0, 9) and [10, 12): the third word would need 12.
                current.end = end;
                currentWidth += spaces + word;
            } else {
                lines.push_back(current);
                hasCurrent = false;
                placeWord(i, end);
            }
            havePending = false;
        }
        i = end;
    }
    if (hasCurrent) {
        lines.push_back(current);
    }
    // Also the case for text made only of spaces.
    if (lines.empty()) {
        lines.push_back({0, 0});
    }
    return lines;
}

double stretchFor(double natural, double wanted) {
    // Written as a negation so that NaN also ends here.
    if (!(natural > 0)) {
        return 1;
    }
    // At the limits the run misses the wanted width: 50 stretched to 200 would need 4, gets 3 and
    // spans 150.
    return std::clamp(wanted / natural, 0.1, 3.0);
}

}  // namespace TextLayout
