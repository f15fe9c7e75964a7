/*
 * Hands document jobs to a converter built on the first job by a factory function in the documents
 * module.
 */
#include "services/engine_module/document_converter_module.h"

#include "services/engine_module/engine_module.h"

MediaKind DocumentConverterModule::kind() const {
    return MediaKind::document;
}

ConversionResult DocumentConverterModule::convert(const ConversionRequest& request) {
    {
        // The lock covers creation only, so conversions on several threads can overlap.
        const std::lock_guard lock(loading_);
        if (!converter_) {
            using Make = Converter* (*)();
            converter_.reset(reinterpret_cast<Make>(EngineModule::function(
                EngineModule::documents, "ferrowick_make_document_converter"))());
        }
    }
    return converter_->convert(request);
}
