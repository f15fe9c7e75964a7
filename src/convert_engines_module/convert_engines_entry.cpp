// ferrowick-convert-engines.so: the engines ferrowick-convert loads when a job needs them (see
// EngineModule): the document converter for DOCX and PDF outputs and DOCX inputs, and the PDF
// tools. Only these functions are visible outside; the caller owns what they make.
#include "services/document/document_converter.h"
#include "services/pdf_tools/pdf_tools_service.h"

#define FERROWICK_ENTRY extern "C" __attribute__((visibility("default")))

FERROWICK_ENTRY const char* ferrowick_convert_engines_version() {
    return FERROWICK_VERSION;
}

// PDF inputs stay with ferrowick-convert-full, as in the program that loads this module.
FERROWICK_ENTRY Converter* ferrowick_make_document_converter() {
    return DocumentConverter::withoutPdfInputs().release();
}

// Compress is refused here too: it needs the picture library, and goes to the full program.
FERROWICK_ENTRY PdfToolsEngine* ferrowick_make_pdf_tools() {
    return new PdfToolsService(nullptr);
}
