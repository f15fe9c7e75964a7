/*
 * Scans a document's objects for references to font programs and images, and swaps each reference
 * to a repeated stream for the first equal one. From each object the scan goes down only into what
 * is written directly inside it, since the other objects get their own turn. The map of streams
 * seen and the replacement count last for one run and are reset at its start.
 */
#include "services/pdf_tools/pdf_stream_deduplicator.h"

#include <cstring>
#include <memory>
#include <qpdf/Buffer.hh>

#include "utils/conversion_exception.h"

namespace {

// Where font programs live in a font descriptor.
constexpr const char* fontFileKeys[] = {"/FontFile", "/FontFile2", "/FontFile3"};

// Forms sit in the same /XObject dictionaries as images; the subtype tells them apart, and forms
// are left alone.
bool isImage(QPDFObjectHandle object) {
    return object.isStream() && object.getDict().getKey("/Subtype").isNameAndEquals("/Image");
}

bool sameBytes(QPDFObjectHandle left, QPDFObjectHandle right) {
    // The data is compared as stored, without decoding any filter.
    const std::shared_ptr<Buffer> a = left.getRawStreamData();
    const std::shared_ptr<Buffer> b = right.getRawStreamData();
    return a->getSize() == b->getSize() &&
           std::memcmp(a->getBuffer(), b->getBuffer(), a->getSize()) == 0;
}

}  // namespace

int PdfStreamDeduplicator::deduplicate(QPDF& document) {
    seen_.clear();
    replaced_ = 0;
    for (QPDFObjectHandle object : document.getAllObjects()) {
        if (token_.isCancelled()) {
            throw ConversionCancelledException();
        }
        // A stream is searched through its dictionary, where a form keeps its own /Resources.
        _visit(object.isStream() ? object.getDict() : object, 0);
    }
    return replaced_;
}

void PdfStreamDeduplicator::_visit(QPDFObjectHandle container, int depth) {
    // The object itself is depth 0, so a container at depth 6 is still searched and one at depth 7
    // is not.
    if (depth > maximumDepth) {
        return;
    }
    if (container.isArray()) {
        for (QPDFObjectHandle item : container.aitems()) {
            if (!item.isIndirect()) {
                _visit(item, depth + 1);
            }
        }
        return;
    }
    if (!container.isDictionary()) {
        return;
    }
    for (const char* key : fontFileKeys) {
        _replaceInDictionary(container, key);
    }
    if (QPDFObjectHandle xobjects = container.getKey("/XObject"); xobjects.isDictionary()) {
        for (const std::string& name : xobjects.getKeys()) {
            if (isImage(xobjects.getKey(name))) {
                _replaceInDictionary(xobjects, name);
            }
        }
    }
    for (auto& [key, value] : container.ditems()) {
        // Indirect objects are visited on their own; only what is written inside this one is
        // searched here.
        if (!value.isIndirect() && (value.isDictionary() || value.isArray())) {
            _visit(value, depth + 1);
        }
    }
}

void PdfStreamDeduplicator::_replaceInDictionary(QPDFObjectHandle dictionary,
                                                 const std::string& key) {
    QPDFObjectHandle stream = dictionary.getKey(key);
    if (!stream.isStream() || !stream.isIndirect()) {
        return;
    }
    QPDFObjectHandle canonical = _canonical(stream);
    // The first stream of its kind is its own canonical copy, so it is neither replaced nor
    // counted.
    if (canonical.getObjGen() != stream.getObjGen()) {
        dictionary.replaceKey(key, canonical);
        ++replaced_;
    }
}

QPDFObjectHandle PdfStreamDeduplicator::_canonical(QPDFObjectHandle stream) {
    // Working on a copy keeps the stream's own /Length in place when it is removed below.
    QPDFObjectHandle dictionary = stream.getDict().shallowCopy();
    // The length may be an indirect number, written anew in every copy: it joins the key as a
    // number, and the bytes are compared anyway.
    QPDFObjectHandle length = dictionary.getKey("/Length");
    const std::string stored =
        length.isInteger() ? std::to_string(length.getIntValue()) : std::string("?");
    dictionary.removeKey("/Length");
    // Indirect values appear as references, so two pictures whose equal masks are separate
    // objects, say 7 0 R and 9 0 R, get different keys and stay apart.
    const std::string key = dictionary.unparse() + '#' + stored;
    std::vector<QPDFObjectHandle>& candidates = seen_[key];
    // Identity is checked against all candidates first, so a stream already kept is recognised
    // without reading any data.
    for (const QPDFObjectHandle& candidate : candidates) {
        if (candidate.getObjGen() == stream.getObjGen()) {
            return candidate;
        }
    }
    for (const QPDFObjectHandle& candidate : candidates) {
        if (sameBytes(candidate, stream)) {
            return candidate;
        }
    }
    candidates.push_back(stream);
    return stream;
}
