/*
 * Answers two questions through fontconfig: which characters a font file covers, and which
 * installed font can draw a given character. Both lookups hold one mutex while they build a query
 * pattern, run it and read the result set. What they return owns its path and its own reference to
 * the character set, so it stays usable after the query's objects are destroyed.
 */
#include "services/pdf/system_fonts.h"

#include <fontconfig/fontconfig.h>

#include <QFile>
#include <QMutex>
#include <cstring>

namespace SystemFonts {

namespace {

// fontconfig's configuration is shared process state; one caller at a time.
QMutex& fontconfigMutex() {
    static QMutex mutex;
    return mutex;
}

// Called with the mutex held. FcConfigGetCurrent passes on no reference, so the pointer is kept
// and never destroyed here.
FcConfig* configuration() {
    static FcConfig* config = [] {
        FcInit();
        return FcConfigGetCurrent();
    }();
    return config;
}

// A reference of our own to a character set; fontconfig counts references atomically, so
// dropping one needs no lock (and may happen while the lock is held).
std::shared_ptr<const void> keep(FcCharSet* characters) {
    return {FcCharSetCopy(characters), [](const void* set) {
                FcCharSetDestroy(static_cast<FcCharSet*>(const_cast<void*>(set)));
            }};
}

// The path and character set read here still belong to the pattern, so the path is converted into
// a QString and the set gets a reference before the caller destroys the font set. A pattern
// lacking either gives none.
std::optional<InstalledFont> fontFrom(FcPattern* pattern) {
    FcChar8* file = nullptr;
    FcCharSet* characters = nullptr;
    int index = 0;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch ||
        FcPatternGetCharSet(pattern, FC_CHARSET, 0, &characters) != FcResultMatch) {
        return std::nullopt;
    }
    // The result is not checked: without an index in the pattern, 0 stays.
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    return InstalledFont(QFile::decodeName(reinterpret_cast<const char*>(file)), index,
                         keep(characters));
}

bool hasTrueTypeOutlines(FcPattern* pattern) {
    FcChar8* format = nullptr;
    return FcPatternGetString(pattern, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
           std::strcmp(reinterpret_cast<const char*>(format), "TrueType") == 0;
}

}  // namespace

InstalledFont::InstalledFont(QString path, int index, std::shared_ptr<const void> characters)
    : path_(std::move(path)), index_(index), characters_(std::move(characters)) {}

bool InstalledFont::hasGlyph(char32_t character) const {
    // Needs no lock, since it only reads a set this object holds a reference to.
    return FcCharSetHasChar(static_cast<const FcCharSet*>(characters_.get()), character) == FcTrue;
}

std::optional<InstalledFont> fontAt(const QString& path) {
    const QMutexLocker lock(&fontconfigMutex());
    FcPattern* query = FcPatternCreate();
    const QByteArray file = QFile::encodeName(path);
    FcPatternAddString(query, FC_FILE, reinterpret_cast<const FcChar8*>(file.constData()));
    // Restricts the match to face 0, so a collection does not list its other faces.
    FcPatternAddInteger(query, FC_INDEX, 0);
    // FcFontList returns patterns with just these fields; whatever fontFrom reads must be named
    // here.
    FcObjectSet* fields = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_CHARSET, nullptr);
    FcFontSet* fonts = FcFontList(configuration(), query, fields);
    std::optional<InstalledFont> font;
    if (fonts != nullptr && fonts->nfont > 0) {
        font = fontFrom(fonts->fonts[0]);
    }
    if (fonts != nullptr) {
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(fields);
    FcPatternDestroy(query);
    return font;
}

std::optional<InstalledFont> trueTypeFontFor(char32_t character) {
    const QMutexLocker lock(&fontconfigMutex());
    FcPattern* query = FcPatternCreate();
    FcPatternAddString(query, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, character);
    FcPatternAddCharSet(query, FC_CHARSET, wanted);
    // The query holds its own reference, so the set lives on inside it.
    FcCharSetDestroy(wanted);
    // Configuration rules and then defaults must be filled in before FcFontSort can rank fonts.
    FcConfigSubstitute(configuration(), query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult result = FcResultNoMatch;
    // Sorted by how well each font fits; the charset is a preference there, so every
    // candidate is checked for the glyph itself.
    FcFontSet* fonts = FcFontSort(configuration(), query, FcFalse, nullptr, &result);
    std::optional<InstalledFont> found;
    // The list is untrimmed (FcFalse), so a TrueType font stays in it even if an earlier font of
    // another format covers the same characters. The first hit ends the search, which keeps the
    // best-ranked one.
    for (int i = 0; fonts != nullptr && i < fonts->nfont && !found; ++i) {
        FcPattern* candidate = fonts->fonts[i];
        if (!hasTrueTypeOutlines(candidate)) {
            continue;
        }
        std::optional<InstalledFont> font = fontFrom(candidate);
        if (font && font->hasGlyph(character)) {
            found = std::move(font);
        }
    }
    if (fonts != nullptr) {
        FcFontSetDestroy(fonts);
    }
    FcPatternDestroy(query);
    return found;
}

}  // namespace SystemFonts
