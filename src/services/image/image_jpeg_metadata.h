#pragma once

#include <QByteArray>
#include <optional>

// Removes metadata from JPEG bytes without re-encoding them: the compressed picture, its
// tables and the JFIF/Adobe markers that say how to decode it stay byte for byte; EXIF, XMP,
// IPTC, colour profiles, comments and anything after the end of the picture (the extra images
// some phones append) go. A stored orientation survives as a minimal EXIF block holding only
// that tag, so the picture still shows upright.
namespace ImageJpegMetadata {

// None when the bytes are not a well-formed JPEG.
std::optional<QByteArray> withoutMetadata(const QByteArray& jpeg, int orientation);

// The APP1 segment of an EXIF block holding nothing but the orientation tag (1..8).
QByteArray orientationSegment(int orientation);

}  // namespace ImageJpegMetadata
