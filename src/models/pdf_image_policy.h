#pragma once

#include <optional>

#include "models/pdf_compression_level.h"

// What the compress tool may do to the pictures of a PDF at one level. A target resolution of
// none means that class of picture is never downsampled.
struct PdfImagePolicy {
    // libvips' automatic mode subsamples chroma below quality 90; `full` keeps every colour
    // sample, which print needs for fine coloured detail.
    enum class ChromaSubsampling { automatic, full };

    std::optional<int> colourPpi;
    std::optional<int> greyPpi;
    std::optional<int> monochromePpi;
    int jpegQuality = 75;
    bool lossyAllowed = true;
    bool convertCmykToRgb = false;
    double minimumSaving = 0.1;  // the fraction a new stream must save to replace the old one
    ChromaSubsampling chromaSubsampling = ChromaSubsampling::automatic;

    // Shared by every level: downsample only above threshold × target, leave tiny pictures
    // (icons, rules, bullets) alone, and never decode and re-encode a JPEG just to re-encode it.
    double downsampleThreshold = 1.5;
    int minimumImageSize = 32;
    bool recompressJpeg = false;

    static PdfImagePolicy forLevel(PdfCompressionLevel level);

    bool operator==(const PdfImagePolicy&) const = default;
};
