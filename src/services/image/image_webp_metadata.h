#pragma once

#include <QByteArray>
#include <optional>

// Removes the metadata chunks (EXIF, XMP, ICC profile) from a WebP file's RIFF container
// without touching the compressed picture. libvips 8.14 writes an EXIF chunk into every WebP
// even when told to strip; this is how "no EXIF reaches the output" holds for WebP too.
namespace ImageWebpMetadata {

// None when the bytes are not a well-formed WebP container.
std::optional<QByteArray> withoutMetadata(const QByteArray& webp);

}  // namespace ImageWebpMetadata
