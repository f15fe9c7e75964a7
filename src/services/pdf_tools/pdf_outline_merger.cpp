/*
 * Rebuilds the source's bookmark tree as new objects in the target and links it behind the
 * bookmarks already there. The walk is depth first: an item is created, then its children, and the
 * number of entries each subtree shows is passed back up to fill in /Count. Copied items are
 * returned without sibling links, and the caller joins them to its chain, which lets a left-out
 * bookmark hand its children to the level above.
 */
#include "services/pdf_tools/pdf_outline_merger.h"

#include <cstdlib>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <vector>

namespace {

// A direct copy of a small value (number, name, array of numbers) owned by no document.
QPDFObjectHandle directCopy(QPDFObjectHandle value) {
    // Resolving first writes out the value itself where the source holds a reference, whose object
    // number would mean nothing in the target.
    return QPDFObjectHandle::parse(value.unparseResolved());
}

// Adds `item` as the last child of `parent`, keeping the sibling chain consistent.
void appendChild(QPDFObjectHandle parent, QPDFObjectHandle item) {
    QPDFObjectHandle last = parent.getKey("/Last");
    if (last.isDictionary()) {
        last.replaceKey("/Next", item);
        item.replaceKey("/Prev", last);
    } else {
        parent.replaceKey("/First", item);
    }
    parent.replaceKey("/Last", item);
}

}  // namespace

void PdfOutlineMerger::appendOutlines() {
    QPDFOutlineDocumentHelper outlines(source_);
    if (!outlines.hasOutlines()) {
        return;
    }
    std::vector<QPDFOutlineObjectHelper> topLevel = outlines.getTopLevelOutlines();
    if (topLevel.empty()) {
        return;
    }
    QPDFObjectHandle root = _targetOutlineRoot();
    // Only the size of the stored count matters: 5 and -5 both continue from 5, and a root without
    // a count starts from 0.
    int visible = root.getKey("/Count").isInteger()
                      ? std::abs(static_cast<int>(root.getKey("/Count").getIntValue()))
                      : 0;
    for (QPDFOutlineObjectHelper& original : topLevel) {
        for (const CopiedItem& copied : _copyItem(original, root, 1)) {
            appendChild(root, copied.item);
            // An open item showing 3 descendants adds 4 entries, a closed one adds 1.
            visible += 1 + (copied.open ? copied.visibleDescendants : 0);
        }
    }
    // A target that had bookmarks of its own already has /First, so it keeps its outline even when
    // nothing was added.
    if (root.getKey("/First").isDictionary()) {
        root.replaceKey("/Count", QPDFObjectHandle::newInteger(visible));
    } else {
        target_.getRoot().removeKey("/Outlines");  // none of the bookmarks came along
    }
}

QPDFObjectHandle PdfOutlineMerger::_targetOutlineRoot() {
    QPDFObjectHandle catalog = target_.getRoot();
    QPDFObjectHandle root = catalog.getKey("/Outlines");
    if (root.isDictionary()) {
        return root;
    }
    root = target_.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
    catalog.replaceKey("/Outlines", root);
    return root;
}

std::vector<PdfOutlineMerger::CopiedItem> PdfOutlineMerger::_copyItem(
    QPDFOutlineObjectHelper& original, QPDFObjectHandle parent, int depth) {
    QPDFObjectHandle from = original.getObjectHandle();
    QPDFObjectHandle destination = pageCopies_.retarget(original.getDest());
    if (selection_ == Selection::onlyCopiedPages && destination.isNull()) {
        // Depth counts nesting in the source, so the limit also ends a long run of left-out
        // bookmarks whose children would all land on one level.
        if (depth >= maximumDepth) {
            return {};
        }
        std::vector<CopiedItem> promoted;
        for (QPDFOutlineObjectHelper& kid : original.getKids()) {
            // The outer parent is passed on because /Parent is written when an item is created,
            // not when it is linked.
            for (CopiedItem& copied : _copyItem(kid, parent, depth + 1)) {
                promoted.push_back(std::move(copied));
            }
        }
        return promoted;
    }

    // Made indirect because its parent, siblings and children all refer to it.
    QPDFObjectHandle item = target_.makeIndirectObject(QPDFObjectHandle::newDictionary());
    QPDFObjectHandle title = from.getKey("/Title");
    // The title's bytes are copied as they are, so its encoding (PDFDoc or UTF-16) survives.
    item.replaceKey("/Title", title.isString() ? QPDFObjectHandle::newString(title.getStringValue())
                                               : QPDFObjectHandle::newString(""));
    item.replaceKey("/Parent", parent);

    if (!destination.isNull()) {
        item.replaceKey("/Dest", destination);
    } else if (QPDFObjectHandle action = from.getKey("/A");
               action.isDictionary() && !action.getKey("/S").isNameAndEquals("/GoTo")) {
        // Links to the web or other files: copied whole. Any page they name was copied first.
        if (!action.isIndirect()) {
            action = source_.makeIndirectObject(action);
        }
        item.replaceKey("/A", target_.copyForeignObject(action));
    }
    for (const char* key : {"/C", "/F"}) {
        if (QPDFObjectHandle value = from.getKey(key); !value.isNull()) {
            item.replaceKey(key, directCopy(value));
        }
    }

    // A positive count in the source means the bookmark is open; a missing, zero or negative one
    // is taken as closed.
    CopiedItem copied{item, original.getCount() > 0, 0};
    if (depth >= maximumDepth) {
        return {copied};
    }
    copied.visibleDescendants = _copyChildren(original, item, depth);
    if (item.getKey("/First").isDictionary()) {
        // Positive when open, negative when closed; either way what opening it would show.
        item.replaceKey("/Count",
                        QPDFObjectHandle::newInteger(copied.open ? copied.visibleDescendants
                                                                 : -copied.visibleDescendants));
    }
    return {copied};
}

int PdfOutlineMerger::_copyChildren(QPDFOutlineObjectHelper& original, QPDFObjectHandle parent,
                                    int depth) {
    int visibleIfOpen = 0;
    for (QPDFOutlineObjectHelper& kid : original.getKids()) {
        for (const CopiedItem& child : _copyItem(kid, parent, depth + 1)) {
            appendChild(parent, child.item);
            // Two children, one open showing 2 entries and one closed hiding 5, give 3 + 1 = 4.
            visibleIfOpen += 1 + (child.open ? child.visibleDescendants : 0);
        }
    }
    return visibleIfOpen;
}
