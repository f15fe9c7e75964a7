#pragma once

#include <vector>

#include "models/file_info.h"
#include "models/pdf_compression_level.h"
#include "models/pdf_split_spec.h"
#include "models/pdf_tools_state.h"

// One run of a PDF tool as the screen set it up: the tool, its files in order and the options
// the tool reads. A copy travels to the worker, so the run shares nothing with the screen.
struct PdfToolJob {
    PdfToolKind kind = PdfToolKind::merge;
    std::vector<FileInfo> files;
    PdfSplitSpec splitSpec;
    PdfCompressionLevel compressionLevel = PdfCompressionLevel::ebook;

    bool operator==(const PdfToolJob&) const = default;
};
