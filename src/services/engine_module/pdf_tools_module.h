#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "services/pdf_tools/pdf_tools_engine.h"

// The PDF tools of the quick command line: `PdfToolsService` in the PDF tools module, loaded
// the first time a job merges or splits.
class PdfToolsModule final : public PdfToolsEngine {
public:
    PdfToolResult run(const PdfToolJob& job, const CancelToken& token, const OutputNames& names,
                      const RunObserver& observer) const override;
    // None also when the module cannot be loaded.
    std::optional<int> pageCount(const QString& path) const override;

private:
    // Raises when the module cannot be loaded.
    const PdfToolsEngine& _engine() const;

    mutable std::mutex loading_;
    mutable std::unique_ptr<PdfToolsEngine> engine_;
};
