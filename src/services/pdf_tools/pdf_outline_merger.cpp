#include "services/pdf_tools/pdf_outline_merger.h"

#include <cstdlib>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <vector>

namespace {

// A direct copy of a small value (number, name, array of numbers) owned by no document.
QPDFObjectHandle directCopy(QPDFObjectHandle value) {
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
    int visible = root.getKey("/Count").isInteger()
                      ? std::abs(static_cast<int>(root.getKey("/Count").getIntValue()))
                      : 0;
    for (QPDFOutlineObjectHelper& original : topLevel) {
        const CopiedItem copied = _copyItem(original, root, 1);
        appendChild(root, copied.item);
        visible += 1 + (copied.open ? copied.visibleDescendants : 0);
    }
    root.replaceKey("/Count", QPDFObjectHandle::newInteger(visible));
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

PdfOutlineMerger::CopiedItem PdfOutlineMerger::_copyItem(QPDFOutlineObjectHelper& original,
                                                         QPDFObjectHandle parent, int depth) {
    QPDFObjectHandle from = original.getObjectHandle();
    QPDFObjectHandle item = target_.makeIndirectObject(QPDFObjectHandle::newDictionary());
    QPDFObjectHandle title = from.getKey("/Title");
    // The title's bytes are copied as they are, so its encoding (PDFDoc or UTF-16) survives.
    item.replaceKey("/Title", title.isString() ? QPDFObjectHandle::newString(title.getStringValue())
                                               : QPDFObjectHandle::newString(""));
    item.replaceKey("/Parent", parent);

    if (QPDFObjectHandle destination = pageCopies_.retarget(original.getDest());
        !destination.isNull()) {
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

    CopiedItem copied{item, original.getCount() > 0, 0};
    if (depth >= maximumDepth) {
        return copied;
    }
    std::vector<QPDFOutlineObjectHelper> kids = original.getKids();
    int visibleIfOpen = 0;
    for (QPDFOutlineObjectHelper& kid : kids) {
        const CopiedItem child = _copyItem(kid, item, depth + 1);
        appendChild(item, child.item);
        visibleIfOpen += 1 + (child.open ? child.visibleDescendants : 0);
    }
    if (!kids.empty()) {
        // Positive when open, negative when closed; either way what opening it would show.
        item.replaceKey("/Count",
                        QPDFObjectHandle::newInteger(copied.open ? visibleIfOpen : -visibleIfOpen));
    }
    copied.visibleDescendants = visibleIfOpen;
    return copied;
}
