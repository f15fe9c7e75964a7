#pragma once

#include <vips/vips8>

// 8-bit sRGB with exactly three bands, transparency flattened onto white as a viewer shows it:
// what recognition reads and what a searchable page stores. Tesseract looks only at the colour
// channels, and a transparent background is usually black there, which would hide dark text.
vips::VImage plainRgb(vips::VImage image);
