// ferrowick-document-engines.so: the document converter with DOCX in and out and PDF out,
// which ferrowick-convert loads when a job needs it (see EngineModule). Only these functions
// are visible outside; the caller owns what they make.
#include "services/document/document_converter.h"

#define FERROWICK_ENTRY extern "C" __attribute__((visibility("default")))

FERROWICK_ENTRY const char* ferrowick_engine_module_version() {
    return FERROWICK_VERSION;
}

// PDF inputs stay with ferrowick-convert-full, as in the program that loads this module.
FERROWICK_ENTRY Converter* ferrowick_make_document_converter() {
    return DocumentConverter::withoutPdfInputs().release();
}
