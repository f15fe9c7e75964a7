#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <vector>

// Carries interactive forms along with pages copied from one document into another. Copying a
// page brings its widgets but not the fields they belong to, so the copy shows an empty box
// and the target has no form; here each copied page gets widgets of its own, their fields
// (with their values) join the target's form, and a field whose name is already taken there
// is renamed (qpdf appends "+1"), so two filled copies of one form stay two sets of answers.
// The form's default resources come along; NeedAppearances is set when any source asks for it.
class PdfFormCarrier {
public:
    explicit PdfFormCarrier(QPDF& target) : targetForm_(target) {}

    // `copies[i]` is the copy in the target of `originals[i]`, a page of `source`.
    void carry(QPDF& source, const std::vector<QPDFObjectHandle>& originals,
               const std::vector<QPDFObjectHandle>& copies);

private:
    // Kept for the whole target: it caches the target's field names, which every source adds to.
    QPDFAcroFormDocumentHelper targetForm_;
};
