#pragma once

#include <QString>
#include <vips/vips8>

// What "Keep camera metadata" means for one output: EXIF (with GPS), XMP and the colour
// profile travel with the picture wherever the output format can hold them. Without the
// switch none of them is written, and a picture with a colour profile is converted to sRGB
// before the profile is dropped, so that its colours look the same without it.
namespace ImageMetadata {

// The text added to a result's warnings when the switch is on and the output cannot carry
// the metadata.
QString notPreservedWarning();

// Whether the format can carry EXIF, XMP and a colour profile: JPEG, PNG, WebP, TIFF, HEIC,
// AVIF. BMP and GIF cannot.
bool formatHolds(const QString& formatId);

// Whether the camera's EXIF data (date, camera, GPS) survives in the format as libvips writes
// it: JPEG, PNG, WebP, HEIC and AVIF. libvips writes TIFF without EXIF (it keeps XMP and the
// colour profile), so a TIFF output gets the note that metadata could not be preserved.
bool keepsExif(const QString& formatId);

// Whether the saver must leave all metadata out.
bool strips(bool keepMetadata, const QString& formatId);

// Whether the picture carries EXIF, XMP, IPTC or a colour profile.
bool hasMetadata(const vips::VImage& image);

// The picture as sRGB pixels: its embedded profile applied (CMYK without one through the
// standard CMYK profile). Pictures without a profile, or already tagged sRGB, are returned as they
// are.
vips::VImage toSrgb(const vips::VImage& image);

// A copy of the picture without any metadata field (EXIF and its fields, XMP, IPTC, the
// colour profile, comments). Savers are also told to strip, but some (WebP in libvips 8.14)
// write what the picture carries regardless.
vips::VImage withoutMetadata(const vips::VImage& image);

// The picture ready for a saver of `formatId`: when the metadata will be stripped, its colours
// are first converted to sRGB and every metadata field is removed; otherwise it is returned
// unchanged.
vips::VImage prepare(const vips::VImage& image, bool keepMetadata, const QString& formatId);

}  // namespace ImageMetadata
