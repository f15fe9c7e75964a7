#pragma once

#include <list>
#include <map>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <set>
#include <vector>

#include "services/pdf_tools/pdf_affine.h"
#include "services/pdf_tools/pdf_image_use.h"
#include "utils/cancel_token.h"

// Finds every picture the pages of a document draw and the largest size it is drawn at, by
// following the current transformation matrix through q, Q, cm and Do of each page's content,
// into form XObjects and the cells of tiling patterns. Pictures are listed in the order the
// pages first draw them.
class PdfImageUseScanner {
public:
    // Nested forms deeper than this are not followed (a damaged or hostile file can nest
    // forms without end); pictures only reached deeper keep their size unknown.
    static constexpr int maximumFormDepth = 12;

    explicit PdfImageUseScanner(CancelToken token) : token_(std::move(token)) {}

    // Raises ConversionCancelledException between pages once the token is cancelled.
    std::vector<PdfImageUse> scan(QPDF& document);

private:
    // One picture drawn by a form, with the matrix from the picture's unit square to the
    // form's own space (before the form's /Matrix).
    struct FormImage {
        QPDFObjectHandle image;
        PdfAffine matrix;
    };
    struct FormContents {
        std::vector<FormImage> images;
        bool complete = true;
    };

    friend class PdfContentWalker;

    void _recordUse(QPDFObjectHandle image, const PdfAffine& matrix);
    void _markUnknown(QPDFObjectHandle image);
    // Pictures drawn by a form or a pattern cell, worked out once however often it is drawn.
    const FormContents& _formContents(QPDFObjectHandle form, const QPDFObjectHandle& inherited,
                                      int depth);
    void _markAllImagesUnknown(QPDFObjectHandle resources, int depth);

    CancelToken token_;
    std::vector<PdfImageUse> uses_;
    std::map<QPDFObjGen, size_t> indexOf_;
    std::map<QPDFObjGen, FormContents> forms_;
    std::list<FormContents> inheritingForms_;  // a list, so references to them stay valid
    std::set<QPDFObjGen> formsInProgress_;
};
