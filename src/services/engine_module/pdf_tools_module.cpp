/*
 * Passes PDF tool runs and page counts to an engine that the PDF tools module creates on first
 * use.
 */
#include "services/engine_module/pdf_tools_module.h"

#include "services/engine_module/engine_module.h"
#include "utils/conversion_exception.h"

PdfToolResult PdfToolsModule::run(const PdfToolJob& job, const CancelToken& token,
                                  const OutputNames& names, const RunObserver& observer) const {
    return _engine().run(job, token, names, observer);
}

std::optional<int> PdfToolsModule::pageCount(const QString& path) const {
    try {
        return _engine().pageCount(path);
    } catch (const ConversionException&) {
        return std::nullopt;
    }
}

// The reference outlives the lock because engine_ is not replaced once set. When loading throws,
// engine_ stays empty and the next call asks again.
const PdfToolsEngine& PdfToolsModule::_engine() const {
    const std::lock_guard lock(loading_);
    if (!engine_) {
        using Make = PdfToolsEngine* (*)();
        engine_.reset(reinterpret_cast<Make>(
            EngineModule::function(EngineModule::pdfTools, "ferrowick_make_pdf_tools"))());
    }
    return *engine_;
}
