#pragma once

#include "models/conversion_request.h"
#include "models/conversion_result.h"

// The seam through which the document converter hands a PDF to text recognition for a
// searchable PDF ("pdfocr"). The recognition service implements it; the converter only
// forwards the request. Without one, that output is reported as unavailable.
class PdfOcrRoute {
public:
    virtual ~PdfOcrRoute() = default;

    // Renders, recognises and writes the searchable PDF for the request's input, handling at
    // most `pageLimit` pages; returns the written output like any converter.
    virtual ConversionResult searchablePdf(const ConversionRequest& request, int pageLimit) = 0;
};
