#pragma once

// Pictures for the image tests, made with libvips (and Qt for BMP), and independent looks at
// the files the converters write. Nothing here goes through the product's image code, so a
// fault there cannot hide itself.
#include <QSize>
#include <QString>
#include <optional>
#include <vips/vips8>

namespace ImageFixtures {

// A colour as 8-bit red, green and blue.
struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

inline constexpr Rgb red{255, 0, 0};
inline constexpr Rgb green{0, 255, 0};
inline constexpr Rgb blue{0, 0, 255};
inline constexpr Rgb white{255, 255, 255};

// Whether two colours are within `tolerance` on every channel.
bool near(const Rgb& a, const Rgb& b, int tolerance = 40);

// Four solid quadrants: red top left, green top right, blue bottom left, white bottom right.
vips::VImage quadrants(int width, int height);

// Smooth gradients with fine noise, as a photo gives an encoder work to do.
vips::VImage photo(int width, int height);

// A picture of one colour.
vips::VImage solid(int width, int height, const Rgb& colour);

// What a camera writes into its JPEGs.
struct CameraTags {
    int orientation = 1;  // EXIF orientation 1..8
    bool gps = false;     // GPS latitude and longitude
    bool xmp = false;     // an XMP packet naming a creator
};

// Saves `pixels` as a JPEG (quality 90) carrying the camera tags; returns the path.
QString saveJpeg(const vips::VImage& pixels, const QString& path, const CameraTags& tags = {});

// A JPEG without any metadata at all (quality 90), as editors and scanners write them.
QString saveBareJpeg(const vips::VImage& pixels, const QString& path);

// A PNG whose left half is opaque red and right half fully transparent.
QString makeTransparentPng(const QString& path, int width = 64, int height = 48);

// Saves `pixels` in the format its path's extension names (GIF, WebP, TIFF, PNG) with libvips.
QString saveWithVips(const vips::VImage& pixels, const QString& path);

// HEIC (HEVC) and AVIF (AV1) through libheif, optionally with the camera tags.
QString saveHeif(const vips::VImage& pixels, const QString& path, const CameraTags& tags = {});

// A 24-bit BMP written by Qt.
QString saveBmp(const vips::VImage& pixels, const QString& path);

// A JPEG in Display P3 showing `srgbColour` (the pixels are P3 values, the profile embedded).
QString makeDisplayP3Jpeg(const QString& path, const Rgb& srgbColour, int width = 64,
                          int height = 48);

// The size of a picture file, read with libvips (Qt for BMP); none when neither reads it.
std::optional<QSize> sizeOf(const QString& path);

// The colour at a point given in fractions of the width and height (0.25, 0.25 is the
// middle of the top-left quadrant); none when the file cannot be read.
std::optional<Rgb> colourAt(const QString& path, double fx, double fy);

// The four quadrant colours' nearest names, "RGBW" for the unedited quadrants picture: R red,
// G green, B blue, W white, ? anything else. Sampled `inset` of the width and height in from
// each corner (0.25: the middle of each quadrant).
QString quadrantNames(const QString& path, double inset = 0.25);

// Metadata as libvips reads it from a file.
struct Metadata {
    bool exif = false;
    bool gps = false;
    bool xmp = false;
    bool icc = false;
    int orientation = 1;
};
Metadata metadataOf(const QString& path);

}  // namespace ImageFixtures
