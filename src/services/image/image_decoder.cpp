#include "services/image/image_decoder.h"

#include <QFile>
#include <QStringList>
#include <algorithm>

#include "services/image/image_bmp_codec.h"

namespace {

// The libvips loaders that are fit for files from anywhere, and their in-memory twins.
bool isTrustedLoader(const char* typeName) {
    static const QStringList trusted = {
        QStringLiteral("VipsForeignLoadJpegFile"),  QStringLiteral("VipsForeignLoadPngFile"),
        QStringLiteral("VipsForeignLoadWebpFile"),  QStringLiteral("VipsForeignLoadTiffFile"),
        QStringLiteral("VipsForeignLoadNsgifFile"), QStringLiteral("VipsForeignLoadHeifFile")};
    return typeName != nullptr && trusted.contains(QLatin1String(typeName));
}

bool isTrustedBufferLoader(const char* typeName) {
    static const QStringList trusted = {
        QStringLiteral("VipsForeignLoadJpegBuffer"),  QStringLiteral("VipsForeignLoadPngBuffer"),
        QStringLiteral("VipsForeignLoadWebpBuffer"),  QStringLiteral("VipsForeignLoadTiffBuffer"),
        QStringLiteral("VipsForeignLoadNsgifBuffer"), QStringLiteral("VipsForeignLoadHeifBuffer")};
    return typeName != nullptr && trusted.contains(QLatin1String(typeName));
}

// The loaders of formats that can hold an animation.
bool hasFrames(const char* typeName) {
    const QLatin1String name(typeName);
    return name == QLatin1String("VipsForeignLoadNsgifFile") ||
           name == QLatin1String("VipsForeignLoadWebpFile");
}

// The decoder's words for a picture above the pixel limit, turned into a message by
// unreadable().
const QString tooLargeReason = QStringLiteral("picture larger than the pixel limit");

bool withinLimits(const vips::VImage& image) {
    return image.width() > 0 && image.height() > 0 &&
           qint64(image.width()) * image.height() <= ImageDecoder::maximumPixels;
}

// HEIF pictures come back from libheif already turned upright.
bool isUprightByDecoder(const vips::VImage& image) {
    return image.get_typeof(VIPS_META_LOADER) != 0 &&
           QLatin1String(image.get_string(VIPS_META_LOADER)) == QLatin1String("heifload");
}

}  // namespace

std::optional<vips::VImage> ImageDecoder::open(const QString& path, Access access, Frames frames,
                                               QString* failure, int page) {
    if (BmpCodec::isBmp(path)) {
        std::optional<vips::VImage> bmp = BmpCodec::read(path);
        if (bmp && !withinLimits(*bmp)) {
            if (failure != nullptr) {
                *failure = tooLargeReason;
            }
            return std::nullopt;
        }
        return bmp;
    }
    const QByteArray file = QFile::encodeName(path);
    vips_error_clear();
    const char* typeName = vips_foreign_find_load(file.constData());
    vips_error_clear();
    if (!isTrustedLoader(typeName)) {
        return std::nullopt;
    }
    // The loader is called by name with the path as a plain argument: libvips never parses
    // "[option]" suffixes out of it, and never picks a loader other than the one checked. It is
    // built outside libvips' operation cache, which keys loads by file name alone and would
    // hand back the old pixels of a file that has been replaced since.
    VipsOperation* operation = vips_operation_new(vips_nickname_find(g_type_from_name(typeName)));
    if (operation == nullptr) {
        vips_error_clear();
        return std::nullopt;
    }
    const int accessValue = access == Access::random ? VIPS_ACCESS_RANDOM : VIPS_ACCESS_SEQUENTIAL;
    VipsImage* loaded = nullptr;
    bool ready = vips_object_set(VIPS_OBJECT(operation), "filename", file.constData(), "access",
                                 accessValue, "fail_on", VIPS_FAIL_ON_TRUNCATED, nullptr) == 0;
    if (ready && page > 0) {
        ready = vips_object_set(VIPS_OBJECT(operation), "page", page, nullptr) == 0;
    }
    if (ready && frames == Frames::all && hasFrames(typeName)) {
        ready = vips_object_set(VIPS_OBJECT(operation), "n", -1, nullptr) == 0;
    }
    if (ready && vips_object_build(VIPS_OBJECT(operation)) == 0) {
        g_object_get(operation, "out", &loaded, nullptr);
    }
    vips_object_unref_outputs(VIPS_OBJECT(operation));
    g_object_unref(operation);
    if (loaded == nullptr) {
        if (failure != nullptr) {
            *failure = QString::fromUtf8(vips_error_buffer()).trimmed();
        }
        vips_error_clear();
        return std::nullopt;
    }
    vips::VImage image(loaded, vips::STEAL);
    if (!withinLimits(image)) {
        // Only the header has been read: refused before any pixel is decoded.
        if (failure != nullptr) {
            *failure = tooLargeReason;
        }
        return std::nullopt;
    }
    return image;
}

int ImageDecoder::orientation(const vips::VImage& image) {
    if (isUprightByDecoder(image) || image.get_typeof(VIPS_META_ORIENTATION) == 0) {
        return 1;
    }
    const int value = image.get_int(VIPS_META_ORIENTATION);
    return value >= 1 && value <= 8 ? value : 1;
}

int ImageDecoder::storedOrientation(const QByteArray& encoded) {
    vips_error_clear();
    const char* typeName =
        vips_foreign_find_load_buffer(encoded.constData(), size_t(encoded.size()));
    if (!isTrustedBufferLoader(typeName)) {
        vips_error_clear();
        return 1;
    }
    try {
        // Only the header is read; the pixels are never decoded.
        const vips::VImage header = vips::VImage::new_from_buffer(
            encoded.constData(), size_t(encoded.size()), "",
            vips::VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
        return orientation(header);
    } catch (const vips::VError&) {
        vips_error_clear();
        return 1;
    }
}

bool ImageDecoder::orientationNeedsRandomAccess(int orientation) {
    // 1 is as stored and 2 only mirrors each row; every other orientation turns the picture
    // or reads it bottom up.
    return orientation > 2;
}

vips::VImage ImageDecoder::upright(const vips::VImage& image) {
    vips::VImage result = orientation(image) == 1 ? image.copy() : image.autorot();
    // A copy, so the tag can be removed without touching an image libvips may share.
    result.remove(VIPS_META_ORIENTATION);
    return result;
}

std::optional<QSize> ImageDecoder::uprightSize(const QString& path) {
    if (BmpCodec::isBmp(path)) {
        return BmpCodec::size(path);
    }
    const std::optional<vips::VImage> image = open(path, Access::sequential);
    if (!image) {
        return std::nullopt;
    }
    const bool swapped = orientation(*image) >= 5;
    return swapped ? QSize(image->height(), image->width())
                   : QSize(image->width(), image->height());
}

int ImageDecoder::frameCount(const vips::VImage& image) {
    if (image.get_typeof(VIPS_META_N_PAGES) == 0) {
        return 1;
    }
    return std::max(1, image.get_int(VIPS_META_N_PAGES));
}

bool ImageDecoder::isDecodingFailure(const QString& reason) {
    // The first line of libvips' error text is the root cause.
    const QString first = reason.section(QLatin1Char('\n'), 0, 0);
    if (first.contains(QLatin1String("save"), Qt::CaseInsensitive) ||
        first.contains(QLatin1String("vips2"), Qt::CaseInsensitive)) {
        return false;
    }
    static const QStringList decoders = {
        QStringLiteral("load"),       QStringLiteral("2vips"),
        QStringLiteral("VipsJpeg"),   QStringLiteral("spng"),
        QStringLiteral("libpng"),     QStringLiteral("heif"),
        QStringLiteral("webp"),       QStringLiteral("gif"),
        QStringLiteral("tiff"),       QStringLiteral("premature end"),
        QStringLiteral("truncated"),  QStringLiteral("not enough data"),
        QStringLiteral("read error"), QStringLiteral("end of file")};
    for (const QString& name : decoders) {
        if (first.contains(name, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

UnreadableInputException ImageDecoder::unreadable(const std::optional<QString>& reason) {
    static const QStringList endsEarly = {
        QStringLiteral("premature end"),   QStringLiteral("truncated"),
        QStringLiteral("not enough data"), QStringLiteral("end of file"),
        QStringLiteral("out of data"),     QStringLiteral("read error"),
        QStringLiteral("unexpected end"),  QStringLiteral("outside of file")};
    const QString hint =
        QStringLiteral("The file may be damaged, or use a format this device cannot read.");
    if (reason == tooLargeReason) {
        return UnreadableInputException(
            QStringLiteral("This picture is too large to convert: it has more than 500 million "
                           "pixels."),
            QStringLiteral("Make a smaller copy in an image editor, then convert the copy."));
    }
    if (reason) {
        for (const QString& sign : endsEarly) {
            if (reason->contains(sign, Qt::CaseInsensitive)) {
                return UnreadableInputException(
                    QStringLiteral("This picture is damaged: it ends early."),
                    QStringLiteral("Copy it again from where it came from, then convert the copy."),
                    reason);
            }
        }
    }
    return UnreadableInputException(QStringLiteral("This image could not be decoded."), hint,
                                    reason);
}
