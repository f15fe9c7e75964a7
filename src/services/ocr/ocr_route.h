#pragma once

#include "models/conversion_request.h"
#include "models/conversion_result.h"
#include "utils/conversion_exception.h"

// The door from the converters to text recognition: the image converter sends pictures to
// "txt" and "pdfocr" through it, the document converter sends PDFs to "pdfocr". The
// recognition service implements it.
class OcrRoute {
public:
    virtual ~OcrRoute() = default;

    // Recognises the request's input (a picture, or every page of a PDF, at most `pageLimit`
    // pages) and writes plain text, or a searchable PDF when `searchable` is set.
    virtual ConversionResult run(const ConversionRequest& request, bool searchable,
                                 int pageLimit) = 0;

    // What a picture or PDF meets on its way to text recognition when this device has none.
    static UnsupportedFormatException unavailable();
};
