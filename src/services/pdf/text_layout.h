#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <vector>

// How PdfWriter lays out text, kept free of libharu so that its rules can be checked with
// made-up fonts: which font draws each character and with which bytes, how wide a run of
// glyphs is, and where lines break. PdfWriter supplies the real fonts through Fonts.
namespace TextLayout {

// A font as the writer knows it; the layout only compares and hands it back.
using FontHandle = void*;

// One character as it will be drawn.
struct Glyph {
    FontHandle font = nullptr;
    QByteArray bytes;    // the character in that font's encoding
    double advance = 0;  // at a font size of 1
    bool isSpace = false;
};

using Glyphs = std::vector<Glyph>;

// glyphs[start, end) make one line.
struct LineRange {
    std::size_t start = 0;
    std::size_t end = 0;

    bool operator==(const LineRange&) const = default;
};

// Where glyphs come from.
class Fonts {
public:
    virtual ~Fonts() = default;

    // Helvetica or Helvetica-Bold in WinAnsi encoding; never null.
    virtual FontHandle standard(bool bold) = 0;

    // The embedded font that draws `character`, which lies outside WinAnsi (its encoding is
    // UTF-8); null when there is none.
    virtual FontHandle fallback(char32_t character, bool bold) = 0;

    // Told of each character no font can draw, which is drawn as "?" instead.
    virtual void missing(char32_t /*character*/) {}

    // The advance of `bytes` drawn with `font` at a font size of 1.
    virtual double advance(FontHandle font, const QByteArray& bytes) = 0;
};

// Tabs become four spaces (the standard fonts have no tab glyph) and carriage returns go.
// Line feeds are left for the caller, which starts a new line at each.
QString printable(QString text);

// One glyph per character that draws anything: a WinAnsi character in the standard font; any
// other character of the Basic Multilingual Plane in the fallback font when there is one
// (libharu's UTF-8 encoder goes no further); everything else as "?" in the standard font.
// Control characters draw nothing and are left out.
Glyphs resolve(const QString& text, bool bold, Fonts& fonts);

// The width of glyphs[from, to) at a font size of `size`.
double width(const Glyphs& glyphs, std::size_t from, std::size_t to, double size);

// The width of all the glyphs at a font size of `size`.
double width(const Glyphs& glyphs, double size);

// Greedy word wrap to `maxWidth` at a font size of `size`: a word moves to the next line when
// it does not fit; a word wider than a whole line is broken inside, at least one glyph per
// line. The first line keeps its leading spaces (indentation); spaces at a wrap are dropped.
// Always at least one line, empty for no glyphs, so that an empty line still takes its height.
std::vector<LineRange> wrap(const Glyphs& glyphs, double maxWidth, double size);

// The horizontal scaling (1 = 100 %) that makes a run of width `natural` span `wanted`, kept
// within the 10 % to 300 % libharu accepts; 1 for a run without width.
double stretchFor(double natural, double wanted);

}  // namespace TextLayout
