#pragma once

#include <QString>
#include <array>

// How hard the compress tool works on the pictures of a PDF. The order is significant: the
// screen lists the levels in it, from the smallest file to no loss at all.
enum class PdfCompressionLevel { screen, ebook, print, lossless };

inline constexpr std::array<PdfCompressionLevel, 4> allPdfCompressionLevels = {
    PdfCompressionLevel::screen, PdfCompressionLevel::ebook, PdfCompressionLevel::print,
    PdfCompressionLevel::lossless};

// "screen", "ebook", "print", "lossless".
QString name(PdfCompressionLevel level);

// "Smallest", "Balanced", "Highest quality", "Lossless".
QString label(PdfCompressionLevel level);

// One sentence the screen shows under the label.
QString description(PdfCompressionLevel level);
