#pragma once

#include <QList>
#include <QString>

// What the user reads when a PDF shows some characters as boxes because no available font
// has glyphs for them.
namespace MissingGlyphs {

// The note for these characters; empty when there are none. For Chinese, Japanese and Korean
// it names the one package that helps: a font with TrueType outlines, which the PDF writer
// can embed (the OpenType outlines of fonts-noto-cjk it cannot).
QString note(const QList<char32_t>& characters);

}  // namespace MissingGlyphs
