#pragma once

#include <QString>
#include <memory>
#include <optional>

// The fonts installed on this machine, as fontconfig knows them: which characters a font file
// has glyphs for, and which installed font can draw a character the standard PDF fonts
// cannot (Chinese, Japanese, Korean …). Safe to use from any thread.
namespace SystemFonts {

// One face of an installed font file and the characters it has glyphs for.
class InstalledFont {
public:
    InstalledFont(QString path, int index, std::shared_ptr<const void> characters);

    const QString& path() const { return path_; }
    int index() const { return index_; }  // the face within a collection (.ttc)
    bool hasGlyph(char32_t character) const;

private:
    QString path_;
    int index_ = 0;
    std::shared_ptr<const void> characters_;  // fontconfig's character set
};

// The first face of the font file at `path`; none when fontconfig does not know the file.
std::optional<InstalledFont> fontAt(const QString& path);

// An installed font with TrueType outlines that has a glyph for `character`, sans-serif
// faces preferred; none when no installed font has one. Only TrueType outlines count because
// the PDF writer (libharu) embeds no others: the OpenType/CFF faces of some font packages are
// passed over.
std::optional<InstalledFont> trueTypeFontFor(char32_t character);

}  // namespace SystemFonts
