/*
 * Finds equal fonts by writing each one out as a text and using that text as the key of a map. The
 * map outlives a single share() call, so fonts from later layers are matched against those of
 * earlier ones.
 */
#include "services/ocr/shared_fonts.h"

#include <memory>
#include <qpdf/Buffer.hh>

int SharedFonts::share(QPDFObjectHandle resources) {
    if (!resources.isDictionary()) {
        return 0;
    }
    QPDFObjectHandle fonts = resources.getKey("/Font");
    if (!fonts.isDictionary()) {
        return 0;
    }
    // The font dictionary is changed in place, so it must be this resource dictionary's own.
    fonts = fonts.shallowCopy();
    resources.replaceKey("/Font", fonts);
    int shared = 0;
    for (const std::string& name : fonts.getKeys()) {
        QPDFObjectHandle font = fonts.getKey(name);
        // A font written directly into the dictionary has no object of its own that other pages
        // could refer to.
        if (!font.isIndirect()) {
            continue;
        }
        std::string fingerprint;
        if (!_fingerprint(font, 0, fingerprint)) {
            continue;
        }
        const auto [entry, isNew] = seen_.try_emplace(std::move(fingerprint), font);
        // A font already pointing at the remembered object is neither replaced nor counted.
        if (!isNew && entry->second.getObjGen() != font.getObjGen()) {
            fonts.replaceKey(name, entry->second);
            ++shared;
        }
    }
    return shared;
}

bool SharedFonts::_fingerprint(QPDFObjectHandle object, int depth, std::string& text) {
    // The font itself is depth 0. The limit also ends the recursion when references form a loop.
    if (depth > maximumDepth) {
        return false;
    }
    if (object.isStream()) {
        // Works on a copy, so removing the length leaves the document's stream untouched.
        QPDFObjectHandle dictionary = object.getDict().shallowCopy();
        // The length is only where the bytes end; the bytes themselves are compared.
        dictionary.removeKey("/Length");
        text += "stream";
        if (!_fingerprint(dictionary, depth + 1, text)) {
            return false;
        }
        const std::shared_ptr<Buffer> bytes = object.getRawStreamData();
        // The size in front marks where the raw bytes end, whatever they contain.
        text += std::to_string(bytes->getSize()) + ':';
        text.append(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
        return true;
    }
    if (object.isDictionary()) {
        text += "<<";
        // Keys come sorted, so the order a producer wrote them in does not matter.
        for (const std::string& key : object.getKeys()) {
            text += key + ' ';
            if (!_fingerprint(object.getKey(key), depth + 1, text)) {
                return false;
            }
            text += ' ';
        }
        text += ">>";
        return true;
    }
    if (object.isArray()) {
        text += '[';
        // Items keep their order, so [1 2] becomes "[1 2 ]" and differs from [2 1].
        for (QPDFObjectHandle item : object.aitems()) {
            if (!_fingerprint(item, depth + 1, text)) {
                return false;
            }
            text += ' ';
        }
        text += ']';
        return true;
    }
    text += object.unparse();
    return true;
}
