// ferrowick-pdf-tools.so: merge and split on qpdf, which ferrowick-convert loads when a job
// needs them (see EngineModule). Only these functions are visible outside; the caller owns
// what they make.
#include "services/pdf_tools/pdf_tools_service.h"

#define FERROWICK_ENTRY extern "C" __attribute__((visibility("default")))

FERROWICK_ENTRY const char* ferrowick_engine_module_version() {
    return FERROWICK_VERSION;
}

// Compress is refused here, as in the program that loads this module: it needs the picture
// library, and goes to ferrowick-convert-full.
FERROWICK_ENTRY PdfToolsEngine* ferrowick_make_pdf_tools() {
    return new PdfToolsService(nullptr);
}
