#pragma once

#include <QSize>
#include <QString>
#include <optional>
#include <vips/vips8>

// BMP through Qt's own BMP codec. libvips has no BMP codec of its own: it would hand BMP to
// ImageMagick, a loader libvips marks as unsafe for outside files and which Ferrowick never
// lets near them. Qt's codec reads every common BMP variant and writes the classic
// 40-byte-header, 24-bit form that every reader accepts.
class BmpCodec {
public:
    // Whether the file's content is a BMP (whatever its name says).
    static bool isBmp(const QString& path);

    // The size from the header alone; none when the file is not a readable BMP.
    static std::optional<QSize> size(const QString& path);

    // The whole picture as 8-bit sRGB (with alpha when the BMP has one); none when it cannot be
    // decoded.
    static std::optional<vips::VImage> read(const QString& path);

    // Writes the picture as a 24-bit BMP, transparent parts laid over white. Raises
    // vips::VError when the pixels cannot be computed and ConversionException when the file
    // cannot be written.
    static void write(const vips::VImage& image, const QString& path);
};
