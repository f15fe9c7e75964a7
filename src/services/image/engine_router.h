#pragma once

#include <QList>
#include <QString>

// The three ways Ferrowick can write a picture. The declaration order is significant.
//  - builtin: libvips on the conversion worker; decodes, edits, resizes and writes JPEG, PNG,
//    BMP, GIF and TIFF.
//  - native: the desktop's own codec stack (libjpeg-turbo, libpng, libwebp, libheif) reached
//    through libvips; writes JPEG, PNG, WebP and HEIC, but cannot crop, rotate, mirror or
//    stretch, and only ever scales down.
//  - ffmpeg: the media engine with its image filters; the only writer of AVIF.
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

    // Whether the built-in decoder reads the accepted picture format.
    static bool builtinDecoderHandles(const QString& inputId);
};
