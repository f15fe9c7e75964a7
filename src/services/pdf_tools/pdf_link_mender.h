#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>

#include "services/pdf_tools/pdf_page_copies.h"

// Links inside a document point at its pages. When pages are copied one at a time into another
// document, a link to a page not yet copied loses its target (qpdf cannot map it then), so once
// all pages are across, each copied link is pointed again at the copy of its page. Named
// destinations and GoTo actions are resolved to explicit ones, since the source's name trees
// do not come along.
class PdfLinkMender {
public:
    PdfLinkMender(QPDF& source, const PdfPageCopies& copies) : names_(source), copies_(copies) {}

    void mend(QPDFObjectHandle sourcePage, QPDFObjectHandle copiedPage) const;

private:
    QPDFObjectHandle _destinationOf(QPDFObjectHandle link) const;

    // Resolves the source's named destinations (old /Dests and the /Names tree alike).
    mutable QPDFOutlineDocumentHelper names_;
    const PdfPageCopies& copies_;
};
