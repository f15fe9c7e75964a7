#pragma once

#include <optional>
#include <string>
#include <string_view>

// Rewrites a JPEG with Huffman tables computed for its own data, as `jpegtran -optimize` does.
// The DCT coefficients are copied untouched, so every decoder draws exactly the same pixels; only
// the entropy coding shrinks. Cameras, scanners and most PDF producers use the standard tables,
// which leave several percent on the table.
//
// The result is always baseline when the input is baseline: PostScript printers, which some
// print paths still feed PDF pictures to, cannot read progressive JPEG.
class JpegHuffmanOptimizer {
public:
    // The optimised JPEG, or none when libjpeg cannot read the input (12-bit, lossless,
    // damaged) or the result is not smaller. Markers are kept, except the JFIF and Adobe
    // headers libjpeg writes again itself; restart markers, which only help damaged files
    // resynchronise, are dropped.
    static std::optional<std::string> optimize(std::string_view jpeg);
};
