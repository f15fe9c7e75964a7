#pragma once

#include <QSize>
#include <QString>
#include <vips/vips8>

#include "services/image/image_encode_job.h"

// Encoding pictures with libvips: the built-in engine's worker job, and the savers it shares
// with the desktop codec engine.
namespace ImageEncoding {

// The built-in engine's whole job: decode (with the stored orientation applied), rotate,
// mirror, crop, resize with a cubic kernel and encode JPEG, PNG, BMP, GIF, TIFF or AVIF into
// job.outputPath. Returns the number of bytes written.
// Raises UnreadableInputException "This image could not be decoded." when no decoder reads
// the source (a plain ConversionException for a HEIC or AVIF name, which the media engine may
// still read), UnsupportedFormatException "The built-in encoder cannot write {FORMAT} files."
// for other formats, and ConversionException when encoding or writing fails.
qint64 processImageFile(const ImageEncodeJob& job);

// Runs the job on the calling thread, which is the conversion worker: the heavy work never
// runs on the thread of the user interface.
qint64 encodeImageFile(const ImageEncodeJob& job);

// The libvips quality for a lossy saver: the option's 1..100, clamped.
int saverQuality(int quality);

// Resizes to exactly `size` with a cubic kernel, each axis scaled on its own.
vips::VImage resizeExactly(const vips::VImage& image, QSize size);

// Writes `image` as `formatId` ("jpg", "png", "webp", "heic", "avif", "gif", "tiff" or "bmp") to
// `path`, leaving the metadata out when `strip` is set. JPEG and BMP cannot be transparent:
// transparent parts are laid over white. Raises vips::VError when libvips fails and
// ConversionException when a BMP cannot be written.
void save(const vips::VImage& image, const QString& formatId, int quality, bool strip,
          const QString& path);

// Decodes `sourcePath` with the trusted decoders and writes it, upright and as 8-bit sRGB
// without metadata, as an uncompressed TIFF at `targetPath`: a picture the media engine reads
// exactly as people see it, whatever its orientation, colour profile or format (the engine
// cannot read HEIC and ignores colour profiles). False when no trusted decoder reads the
// source or the file cannot be written; raises UnreadableInputException when a trusted decoder
// knows the format and finds the file damaged.
bool writeUprightCopy(const QString& sourcePath, const QString& targetPath);

}  // namespace ImageEncoding
