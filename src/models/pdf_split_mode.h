#pragma once

#include <QString>
#include <array>

// How a PDF is cut into files. The order is the order the screen offers them in.
enum class PdfSplitMode { everyPage, chunk, ranges };

inline constexpr std::array<PdfSplitMode, 3> allPdfSplitModes = {
    PdfSplitMode::everyPage, PdfSplitMode::chunk, PdfSplitMode::ranges};

// "everyPage", "chunk", "ranges".
QString name(PdfSplitMode mode);

// "Every page", "Fixed size", "Custom ranges".
QString label(PdfSplitMode mode);
