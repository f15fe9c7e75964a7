#pragma once

#include <map>
#include <qpdf/QPDFObjectHandle.hh>
#include <string>

// Keeps one copy of each font that the text layers of a searchable PDF use. Every layer that
// recognition writes embeds the same glyph-less font anew (its dictionaries, font program,
// Unicode map and glyph map, about a kilobyte); pointing each page at the first copy leaves
// the others unreferenced, and the writer then leaves them out.
//
// Two fonts count as the same only when everything they consist of is identical, stream bytes
// included, so no page can show or copy a different text.
class SharedFonts {
public:
    // Containers nested deeper than this inside one font are not followed; a composite font
    // is four levels deep.
    static constexpr int maximumDepth = 8;

    // Points every font of `resources` (a resource dictionary of the target document) that
    // equals a font seen before at that earlier font, and remembers the others. Returns the
    // number of fonts pointed elsewhere.
    int share(QPDFObjectHandle resources);

private:
    // Appends everything the object consists of to `text`: references are followed, so two
    // copies of the same font give the same text wherever they are stored. False when the
    // object is nested too deeply to compare; such a font is left as it is.
    bool _fingerprint(QPDFObjectHandle object, int depth, std::string& text);

    std::map<std::string, QPDFObjectHandle> seen_;
};
