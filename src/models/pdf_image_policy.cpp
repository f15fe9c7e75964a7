/*
 * Picks the picture settings for a compression level. It starts from a default policy and sets the
 * fields that depend on the level, leaving the threshold, the minimum picture size and the JPEG
 * recompression flag at the defaults shared by all levels.
 */
#include "models/pdf_image_policy.h"

PdfImagePolicy PdfImagePolicy::forLevel(PdfCompressionLevel level) {
    PdfImagePolicy policy;
    switch (level) {
        case PdfCompressionLevel::screen:
            // With the shared threshold of 1.5, a target of 72 affects only pictures above 108
            // ppi; the 150 of ebook means above 225, and the 300 of print above 450.
            policy.colourPpi = 72;
            policy.greyPpi = 72;
            policy.monochromePpi = 300;
            policy.jpegQuality = 60;
            policy.lossyAllowed = true;
            policy.convertCmykToRgb = true;
            // A new stream must be at least a tenth smaller: one of 100 kB has to come down to 90
            // kB.
            policy.minimumSaving = 0.1;
            policy.chromaSubsampling = ChromaSubsampling::automatic;
            break;
        case PdfCompressionLevel::ebook:
            policy.colourPpi = 150;
            policy.greyPpi = 150;
            policy.monochromePpi = 300;
            policy.jpegQuality = 75;
            policy.lossyAllowed = true;
            policy.convertCmykToRgb = true;
            policy.minimumSaving = 0.1;
            policy.chromaSubsampling = ChromaSubsampling::automatic;
            break;
        case PdfCompressionLevel::print:
            policy.colourPpi = 300;
            policy.greyPpi = 300;
            policy.monochromePpi = 1200;
            policy.jpegQuality = 85;
            policy.lossyAllowed = true;
            policy.convertCmykToRgb = false;
            policy.minimumSaving = 0.1;
            // Quality 85 is below 90, where the automatic mode would subsample chroma, so full has
            // to be requested explicitly.
            policy.chromaSubsampling = ChromaSubsampling::full;
            break;
        case PdfCompressionLevel::lossless:
            // Without targets no class of picture is downsampled.
            policy.colourPpi = std::nullopt;
            policy.greyPpi = std::nullopt;
            policy.monochromePpi = std::nullopt;
            policy.jpegQuality = 75;
            policy.lossyAllowed = false;
            policy.convertCmykToRgb = false;
            policy.minimumSaving = 0.0;
            policy.chromaSubsampling = ChromaSubsampling::automatic;
            break;
    }
    return policy;
}
