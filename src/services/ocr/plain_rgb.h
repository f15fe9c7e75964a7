#pragma once

#include <vips/vips8>

// 8-bit sRGB with exactly three bands, transparency flattened onto white as a viewer shows it:
// what recognition reads and what a searchable page stores. Tesseract looks only at the colour
// channels, and a transparent background is usually black there, which would hide dark text.
vips::VImage plainRgb(vips::VImage image);

// The same for a picture without colour, kept as 8-bit grey with one band: Tesseract reads one
// band a third faster than three copies of it, and a page stored as grey stays a third the
// size. Pictures with colour come back as plainRgb() makes them.
vips::VImage plainGreyOrRgb(vips::VImage image);
