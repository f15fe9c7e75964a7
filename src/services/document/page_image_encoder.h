#pragma once

#include <QImage>
#include <QString>

// Encodes a rendered page straight from its pixels with libvips: PNG losslessly, JPEG at
// quality 90. No intermediate file is written. (Kept inside the document converter until a
// shared image encoder exists.)
class PageImageEncoder {
public:
    enum class Format { png, jpeg };

    static constexpr int jpegQuality = 90;

    // Writes `page` (any format; converted to 8-bit RGB) to `path`, which must not exist yet.
    // Raises ConversionException with libvips' reason when encoding fails.
    static void write(const QImage& page, Format format, const QString& path);
};
