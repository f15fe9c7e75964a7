#pragma once

#include <map>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

// Pages of a source document → their copies in the document being written. Destinations
// (bookmarks, links) that name a source page are carried over through it.
class PdfPageCopies {
public:
    void add(QPDFObjectHandle sourcePage, QPDFObjectHandle copy) {
        copies_.emplace(sourcePage.getObjGen(), copy);
    }

    // An explicit destination ([page /XYZ …], possibly wrapped as << /D [...] >>) pointing at
    // the copy of its page instead; null when it names no page that was copied.
    QPDFObjectHandle retarget(QPDFObjectHandle destination) const;

private:
    std::map<QPDFObjGen, QPDFObjectHandle> copies_;
};
