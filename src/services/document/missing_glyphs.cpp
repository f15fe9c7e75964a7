#include "services/document/missing_glyphs.h"

#include <QChar>
#include <algorithm>

namespace MissingGlyphs {

QString note(const QList<char32_t>& characters) {
    if (characters.isEmpty()) {
        return {};
    }
    const bool eastAsian = std::any_of(characters.begin(), characters.end(), [](char32_t c) {
        const QChar::Script script = QChar::script(c);
        return script == QChar::Script_Han || script == QChar::Script_Hiragana ||
               script == QChar::Script_Katakana || script == QChar::Script_Hangul ||
               script == QChar::Script_Bopomofo;
    });
    return eastAsian ? QStringLiteral(
                           "Some characters have no glyph in the available fonts and "
                           "show as boxes: install fonts-wqy-microhei.")
                     : QStringLiteral(
                           "Some characters have no glyph in the available fonts and "
                           "show as boxes: install a font that has them.");
}

}  // namespace MissingGlyphs
