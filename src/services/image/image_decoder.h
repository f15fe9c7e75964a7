#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>
#include <vips/vips8>

#include "utils/conversion_exception.h"

// Opens pictures from outside with libvips, and only with the decoders Ferrowick trusts with
// outside files: JPEG, PNG, WebP, TIFF, GIF and HEIF/AVIF (plus BMP through Qt, see BmpCodec).
// A file whose content would send libvips to any other loader (ImageMagick, SVG, PDF, FITS,
// matrix or raw files …) is treated as unreadable, whatever its name says, so a renamed file
// can never reach a decoder that was not meant for outside input.
class ImageDecoder {
public:
    // Sequential access streams the picture top to bottom in little memory; turning or
    // flipping it upside down needs random access (the whole picture decoded first).
    enum class Access { sequential, random };

    // Which frames of an animated GIF or WebP are loaded: the first only, or all of them
    // stacked top to bottom (the "page-height" field then gives one frame's height).
    enum class Frames { first, all };

    // Pictures above this many pixels are refused from their header rather than decoded (a tiny
    // file can claim a gigantic size); unreadable() then says the picture is too large.
    static constexpr qint64 maximumPixels = 500'000'000;

    // Opens the picture lazily: only the header is read until pixels are asked for. The
    // pixels are as stored (see upright()). None when no trusted decoder reads the file.
    // Loading stops with an error at the first sign of a damaged or truncated file, rather
    // than filling the rest of the picture with grey. `failure`, when given, receives the
    // decoder's own words when it refuses the file (or the pixel limit's reason). `page` picks a
    // later page of a multi-page file (TIFF); 0 is the first.
    static std::optional<vips::VImage> open(const QString& path, Access access,
                                            Frames frames = Frames::first,
                                            QString* failure = nullptr, int page = 0);

    // How many frames an animated picture has; 1 for a still one.
    static int frameCount(const vips::VImage& image);

    // Whether a libvips error text comes from reading the source rather than from writing
    // the output: pictures decode lazily, so a damaged one may only fail while being saved.
    static bool isDecodingFailure(const QString& reason);

    // The failure a damaged or unreadable source file gives, saying that it ends early when
    // the decoder's `reason` says so.
    static UnreadableInputException unreadable(const std::optional<QString>& reason = {});

    // The stored EXIF orientation, 1..8; 1 when there is none.
    static int orientation(const vips::VImage& image);

    // The stored EXIF orientation of an encoded picture in memory, read from its header by a
    // trusted decoder; 1 when there is none or no trusted decoder reads the bytes.
    static int storedOrientation(const QByteArray& encoded);

    // Whether making a picture of this orientation upright reads its rows out of order.
    static bool orientationNeedsRandomAccess(int orientation);

    // The picture as people see it: the stored orientation applied to the pixels and the tag
    // set back to "upright", so no later reader turns it twice.
    static vips::VImage upright(const vips::VImage& image);

    // The size of the upright picture, read from the header only; none when no trusted
    // decoder reads the file.
    static std::optional<QSize> uprightSize(const QString& path);
};
