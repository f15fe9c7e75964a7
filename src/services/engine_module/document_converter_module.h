#pragma once

#include <memory>
#include <mutex>

#include "services/conversion/converter.h"

// The document converter of the document engine module (without PDF inputs), for the jobs
// the quick command line's own `TextDocumentConverter` passes on: DOCX in or out, PDF out.
class DocumentConverterModule final : public Converter {
public:
    MediaKind kind() const override;
    // Raises "This part of Ferrowick is missing…" when the module cannot be loaded.
    ConversionResult convert(const ConversionRequest& request) override;

private:
    std::mutex loading_;
    std::unique_ptr<Converter> converter_;
};
