#pragma once

#include <QString>

// The engines the quick command line (ferrowick-convert) loads only when a job needs them.
// Loading them takes longer than converting a Word document to text, which needs none of
// them. Each module is loaded once and never unloaded; its entry points are looked up by name
// (src/engine_modules).
namespace EngineModule {

// DOCX in and out and PDF out: libzip, pugixml, libharu and fontconfig.
inline constexpr const char* documents = "ferrowick-document-engines.so";
// Merge and split: qpdf and the cryptography libraries it brings.
inline constexpr const char* pdfTools = "ferrowick-pdf-tools.so";

// Function `name` of the module file `module`; raises "This part of Ferrowick is missing…"
// when the module is missing, cannot be loaded or comes from another build.
void* function(const char* module, const char* name);

}  // namespace EngineModule
