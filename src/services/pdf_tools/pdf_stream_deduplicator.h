#pragma once

#include <map>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <string>
#include <vector>

#include "utils/cancel_token.h"

// Stores embedded fonts and pictures that a document holds more than once only once. Merged
// chapters each embed the same font program, some producers embed a font anew on every page,
// and a logo comes back on every page as a picture of its own; every copy is byte for byte the
// same stream. References to a later copy are pointed at the first one, and the writer then
// leaves the copies out, since nothing refers to them any more.
//
// Two streams count as the same only when their dictionaries and their stored bytes are
// identical, so nothing a viewer draws can change.
class PdfStreamDeduplicator {
public:
    // Containers deeper than this inside one object are not searched; real documents keep
    // font descriptors and picture dictionaries one or two levels down.
    static constexpr int maximumDepth = 6;

    explicit PdfStreamDeduplicator(CancelToken token) : token_(std::move(token)) {}

    // Returns the number of references pointed at an earlier copy. Raises
    // ConversionCancelledException between objects once the token is cancelled.
    int deduplicate(QPDF& document);

private:
    void _visit(QPDFObjectHandle container, int depth);
    void _replaceInDictionary(QPDFObjectHandle dictionary, const std::string& key);
    // The first stream seen with the same dictionary and bytes as `stream`, or `stream` itself.
    QPDFObjectHandle _canonical(QPDFObjectHandle stream);

    CancelToken token_;
    // Candidates grouped by dictionary text and stored length, so bytes are compared only
    // between streams that could be equal.
    std::map<std::string, std::vector<QPDFObjectHandle>> seen_;
    int replaced_ = 0;
};
