#include "services/pdf_tools/pdf_page_copies.h"

QPDFObjectHandle PdfPageCopies::retarget(QPDFObjectHandle destination) const {
    if (destination.isDictionary()) {
        destination = destination.getKey("/D");
    }
    if (!destination.isArray() || destination.getArrayNItems() < 1) {
        return QPDFObjectHandle::newNull();
    }
    QPDFObjectHandle page = destination.getArrayItem(0);
    if (!page.isIndirect()) {
        return QPDFObjectHandle::newNull();  // a page number: a destination in another file
    }
    const auto copy = copies_.find(page.getObjGen());
    if (copy == copies_.end()) {
        return QPDFObjectHandle::newNull();
    }
    QPDFObjectHandle result = QPDFObjectHandle::newArray();
    result.appendItem(copy->second);
    for (int i = 1; i < destination.getArrayNItems(); ++i) {
        // The fit type and coordinates, copied as plain values owned by no document.
        result.appendItem(QPDFObjectHandle::parse(destination.getArrayItem(i).unparseResolved()));
    }
    return result;
}
