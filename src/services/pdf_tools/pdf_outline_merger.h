#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFOutlineObjectHelper.hh>

#include "services/pdf_tools/pdf_page_copies.h"

// Carries the bookmarks of one document into another whose pages were copied from it, after
// the bookmarks already there. Each bookmark keeps its title, colour, style, open state and
// children, and points at the copy of its own page; named destinations and GoTo actions are
// resolved to explicit ones first, because the name trees of the source do not come along.
class PdfOutlineMerger {
public:
    // Bookmark trees deeper than this are cut there; no real document comes near it, and a
    // damaged one must not recurse without end.
    static constexpr int maximumDepth = 64;

    PdfOutlineMerger(QPDF& target, QPDF& source, const PdfPageCopies& pageCopies)
        : target_(target), source_(source), pageCopies_(pageCopies) {}

    void appendOutlines();

private:
    struct CopiedItem {
        QPDFObjectHandle item;
        bool open = false;
        int visibleDescendants = 0;  // when open
    };

    CopiedItem _copyItem(QPDFOutlineObjectHelper& original, QPDFObjectHandle parent, int depth);
    QPDFObjectHandle _targetOutlineRoot();

    QPDF& target_;
    QPDF& source_;
    const PdfPageCopies& pageCopies_;
};
