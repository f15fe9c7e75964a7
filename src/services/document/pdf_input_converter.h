#pragma once

#include "services/conversion/converter.h"
#include "services/pdf/page_render_process.h"

class OcrRoute;

// What a PDF input becomes: its text (txt, md), its pages as pictures (jpg, png) or a copy
// whose scanned pages can be searched (pdfocr). Apart from the document converter because
// these routes need the PDF renderer, the picture library and text recognition, which the
// command line's document path is built without.
//
// The document converter hands it its PDF inputs, through the converter interface only, so that
// a program which never makes one is not linked with what it needs.
//
// Blocking code for the conversion worker; every output goes through StagedOutput.
class PdfInputConverter : public Converter {
public:
    // `ocr` serves "pdfocr"; without it that route fails as unavailable. Not owned.
    // `renderLimits` bound the time a PDF may take to open and each page to render for the
    // page-image export.
    explicit PdfInputConverter(OcrRoute* ocr = nullptr, PageRenderLimits renderLimits = {});

    MediaKind kind() const override;
    ConversionResult convert(const ConversionRequest& request) override;

private:
    ConversionResult _toText(const ConversionRequest& request) const;
    ConversionResult _toImages(const ConversionRequest& request) const;
    ConversionResult _toSearchablePdf(const ConversionRequest& request) const;

    OcrRoute* ocr_;
    PageRenderLimits renderLimits_;
};
