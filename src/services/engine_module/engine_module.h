#pragma once

#include <QString>

// The engines the quick command line (ferrowick-convert) loads only when a job needs them:
// DOCX reading and writing, PDF writing and the PDF tools, with libzip, pugixml, libharu,
// fontconfig, qpdf and the cryptography libraries those bring. Loading them takes longer than
// converting a Word document to text, which needs none of them. They live in the module
// ferrowick-convert-engines.so (built from src/convert_engines_module), loaded once and never
// unloaded.
namespace EngineModule {

inline constexpr const char* fileName = "ferrowick-convert-engines.so";

// The module's function `name`; raises "This part of Ferrowick is missing…" when the module
// is missing, cannot be loaded or comes from another build.
void* function(const char* name);

}  // namespace EngineModule
