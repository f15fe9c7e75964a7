#pragma once

#include <QList>
#include <QString>

// The three ways Ferrowick can write a picture. The declaration order is significant.
//  - builtin: libvips on the conversion worker; decodes (HEIC and AVIF through libheif),
//    edits, resizes and writes JPEG, PNG, BMP, GIF, TIFF and AVIF.
//  - native: the desktop's own codec stack (libjpeg-turbo, libpng, libwebp, libheif) reached
//    through libvips; writes JPEG, PNG, WebP, HEIC and AVIF, but cannot crop, rotate, mirror
//    or stretch, and only ever scales down.
//  - ffmpeg: the media engine with its image filters; the fallback writer.
enum class ImageEngine { builtin, native, ffmpeg };

QString name(ImageEngine engine);

// Which engines can read and write which formats, best first. The tables are fixed; the
// capability resolution of the format grid reads the same ones.
class EngineRouter {
public:
    // The engines able to read an input format (a canonical id).
    static QList<ImageEngine> decodeOrderFor(const QString& inputId);

    // The engines able to write an output format (a canonical id).
    static QList<ImageEngine> encodeOrderFor(const QString& outputId);

    // The encode order kept to the engines that can also read the input, in the encode order's
    // sequence; the whole encode order when no engine can do both.
    static QList<ImageEngine> orderFor(const QString& inputId, const QString& outputId);

    // Whether the built-in decoder reads the accepted picture format whatever the machine has:
    // false for HEIC and AVIF, which it reads only where libheif is installed.
    static bool builtinDecoderHandles(const QString& inputId);

    // "heic" or "avif": the formats libvips reads and writes through libheif.
    static bool isHeif(const QString& id);
};
