#pragma once

#include <QString>
#include <optional>
#include <stdexcept>

// The desktop's own picture codecs (libjpeg-turbo, libpng, libwebp, libheif), reached through
// libvips, behaving like a phone's system image compressor: it reads any picture those read,
// writes JPEG, PNG, WebP, HEIC or AVIF, and can only scale down, keeping the shape, to the smallest
// size that still covers a minimum width and height. It never crops, turns or stretches; the
// picture is always written upright.
class NativeImageCodec {
public:
    enum class Format { jpeg, png, webp, heic, avif };

    // The codec has no encoder for the format, or the encoder refused the picture.
    class Unsupported : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    struct Job {
        QString sourcePath;
        QString outputPath;
        Format format = Format::jpeg;
        int quality = 85;  // 1..100
        int minimumWidth = 32768;
        int minimumHeight = 32768;
        // Keep EXIF, XMP and the colour profile; off, none is written and colours are converted
        // to sRGB first.
        bool keepMetadata = false;
        // Write every frame of an animated GIF or WebP source (WebP output only).
        bool keepAnimation = false;
    };

    // The format id ("jpg", "png", "webp", "heic", "avif") the codec writes for a format.
    static QString formatId(Format format);

    // Whether this desktop has the encoder for the format.
    static bool canWrite(Format format);

    // Encodes the job. Returns the written file's path, or none when no file came out.
    // Raises Unsupported when the format cannot be written here, ConversionException "This
    // image could not be decoded." when no decoder here knows the source, and
    // UnreadableInputException when one knows it and finds it damaged.
    static std::optional<QString> compress(const Job& job);
};
