#include "services/pdf_tools/pdf_form_carrier.h"

void PdfFormCarrier::carry(QPDF& source, const std::vector<QPDFObjectHandle>& originals,
                           const std::vector<QPDFObjectHandle>& copies) {
    QPDFAcroFormDocumentHelper sourceForm(source);
    if (!sourceForm.hasAcroForm()) {
        return;  // most documents: nothing to carry, and no form to create in the target
    }
    for (size_t i = 0; i < originals.size() && i < copies.size(); ++i) {
        // Replaces the copy's widgets by its own copies, adds their fields to the target's
        // form (renamed where taken) and merges the default resources they draw with.
        targetForm_.fixCopiedAnnotations(copies[i], originals[i], sourceForm);
    }
    if (sourceForm.getNeedAppearances()) {
        // Some of the carried fields have no appearance yet; viewers must draw them.
        targetForm_.setNeedAppearances(true);
    }
}
