/*
 * Walks the annotations of a source page and its copy side by side and gives each copied link an
 * explicit destination on the copied page it should open. The target is worked out from the source
 * link, because the page copies are looked up by source page objects.
 */
#include "services/pdf_tools/pdf_link_mender.h"

void PdfLinkMender::mend(QPDFObjectHandle sourcePage, QPDFObjectHandle copiedPage) const {
    QPDFObjectHandle sourceLinks = sourcePage.getKey("/Annots");
    QPDFObjectHandle copiedLinks = copiedPage.getKey("/Annots");
    // Links are paired by position alone, so arrays of different length are left untouched.
    if (!sourceLinks.isArray() || !copiedLinks.isArray() ||
        sourceLinks.getArrayNItems() != copiedLinks.getArrayNItems()) {
        return;
    }
    for (int i = 0; i < sourceLinks.getArrayNItems(); ++i) {
        QPDFObjectHandle original = sourceLinks.getArrayItem(i);
        QPDFObjectHandle copy = copiedLinks.getArrayItem(i);
        if (!original.isDictionary() || !copy.isDictionary() ||
            !original.getKey("/Subtype").isNameAndEquals("/Link")) {
            continue;
        }
        QPDFObjectHandle destination = copies_.retarget(_destinationOf(original));
        if (destination.isNull()) {
            continue;
        }
        copy.replaceKey("/Dest", destination);
        if (copy.getKey("/A").isDictionary()) {
            copy.removeKey("/A");  // a GoTo action, now given as the explicit destination
        }
    }
}

QPDFObjectHandle PdfLinkMender::_destinationOf(QPDFObjectHandle link) const {
    QPDFObjectHandle destination = link.getKey("/Dest");
    QPDFObjectHandle action = link.getKey("/A");
    // The action is consulted only when the link has no /Dest of its own.
    if (destination.isNull() && action.isDictionary() &&
        action.getKey("/S").isNameAndEquals("/GoTo")) {
        destination = action.getKey("/D");
    }
    if (destination.isName() || destination.isString()) {
        destination = names_.resolveNamedDest(destination);
    }
    return destination;
}
