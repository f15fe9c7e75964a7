#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFOutlineObjectHelper.hh>
#include <vector>

#include "services/pdf_tools/pdf_page_copies.h"

// Carries the bookmarks of one document into another whose pages were copied from it, after
// the bookmarks already there. Each bookmark keeps its title, colour, style, open state and
// children, and points at the copy of its own page; named destinations and GoTo actions are
// resolved to explicit ones first, because the name trees of the source do not come along.
class PdfOutlineMerger {
public:
    enum class Selection {
        // Every bookmark, as merging whole documents wants; one whose page did not come along
        // keeps its title without a target.
        all,
        // Only bookmarks pointing at a copied page, as a part of a split wants. A bookmark that
        // is left out passes its kept children up to its own parent.
        onlyCopiedPages,
    };

    // Bookmark trees deeper than this are cut there; no real document comes near it, and a
    // damaged one must not recurse without end.
    static constexpr int maximumDepth = 64;

    PdfOutlineMerger(QPDF& target, QPDF& source, const PdfPageCopies& pageCopies,
                     Selection selection = Selection::all)
        : target_(target), source_(source), pageCopies_(pageCopies), selection_(selection) {}

    void appendOutlines();

private:
    struct CopiedItem {
        QPDFObjectHandle item;
        bool open = false;
        int visibleDescendants = 0;  // when open
    };

    // The copy of `original` under `parent`, or, when it is left out, the copies of its kept
    // children, which then belong to `parent`.
    std::vector<CopiedItem> _copyItem(QPDFOutlineObjectHelper& original, QPDFObjectHandle parent,
                                      int depth);
    // The copies of `original`'s children under `parent`, linked as its children; returns the
    // number of entries they show when `parent` is open.
    int _copyChildren(QPDFOutlineObjectHelper& original, QPDFObjectHandle parent, int depth);
    QPDFObjectHandle _targetOutlineRoot();

    QPDF& target_;
    QPDF& source_;
    const PdfPageCopies& pageCopies_;
    Selection selection_;
};
