#include "services/image/image_encoding.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "models/format_registry.h"
#include "models/image_edits.h"
#include "services/image/engine_router.h"
#include "services/image/image_bmp_codec.h"
#include "services/image/image_decoder.h"
#include "services/image/image_metadata.h"
#include "services/image/image_sizing.h"
#include "services/image/image_webp_metadata.h"
#include "utils/conversion_exception.h"

namespace ImageEncoding {

namespace {

// The largest width or height the WebP format can describe.
constexpr int webpMaximumSide = 16383;

const QStringList builtinFormats = {QStringLiteral("jpg"),  QStringLiteral("png"),
                                    QStringLiteral("bmp"),  QStringLiteral("gif"),
                                    QStringLiteral("tiff"), QStringLiteral("avif")};

// The AV1 encoder's effort, 0 (fastest) to 9. At the qualities people pick (85 by default) the
// default effort of 4 spends about five times as long on a 24-megapixel photo as `vips copy`
// does at its own quality of 50; effort 2 takes about as long as that and writes a file of the
// same size.
constexpr int avifEffort = 2;

vips::VImage flattenedOnWhite(const vips::VImage& image) {
    if (!image.has_alpha()) {
        return image;
    }
    // White in the picture's own scale (65535 for 16-bit pictures).
    const double white = image.format() == VIPS_FORMAT_USHORT ? 65535 : 255;
    return image.flatten(vips::VImage::option()->set(
        "background", std::vector<double>(size_t(image.bands() - 1), white)));
}

// libvips 8.14 puts an EXIF chunk into every WebP, strip or not: the chunks go before the
// file is written.
void writeWebpWithoutMetadata(const vips::VImage& image, int quality, const QString& path) {
    VipsBlob* blob =
        image.webpsave_buffer(vips::VImage::option()->set("Q", quality)->set("strip", true));
    size_t length = 0;
    const void* data = vips_blob_get(blob, &length);
    const QByteArray bytes(static_cast<const char*>(data), qsizetype(length));
    vips_area_unref(VIPS_AREA(blob));
    const std::optional<QByteArray> clean = ImageWebpMetadata::withoutMetadata(bytes);
    QFile file(path);
    if (!clean || !file.open(QIODevice::WriteOnly) || file.write(*clean) != clean->size()) {
        throw ConversionException(QStringLiteral("The image encoder could not write the file."),
                                  QStringLiteral("Check that you can write to the output folder."),
                                  file.errorString());
    }
}

// libheif writes 8-bit pictures here (the form every reader takes); its default quality is far
// below what the option asks for, so it is always given. Transparency travels as an alpha plane.
void saveHeif(const vips::VImage& image, bool av1, int quality, bool strip,
              const QByteArray& file) {
    const vips::VImage eight =
        image.format() == VIPS_FORMAT_UCHAR ? image : image.colourspace(VIPS_INTERPRETATION_sRGB);
    vips::VOption* options = vips::VImage::option()
                                 ->set("Q", quality)
                                 ->set("bitdepth", 8)
                                 ->set("compression", av1 ? VIPS_FOREIGN_HEIF_COMPRESSION_AV1
                                                          : VIPS_FOREIGN_HEIF_COMPRESSION_HEVC)
                                 ->set("strip", strip);
    if (av1) {
        options->set("effort", avifEffort);
    }
    eight.heifsave(file.constData(), options);
}

// A file named HEIC or AVIF that no trusted decoder here claims: libvips may lack libheif, or
// the file is another kind of picture under that name. The media engine reads such files too,
// so it gets its turn.
bool mediaEngineMayRead(const QString& path) {
    return EngineRouter::isHeif(FormatRegistry::canonicalId(QFileInfo(path).suffix()));
}

vips::VImage rotatedClockwise(const vips::VImage& image, int degrees) {
    switch (ImageEdits::normaliseRotation(degrees)) {
        case 90:
            return image.rot(VIPS_ANGLE_D90);
        case 180:
            return image.rot(VIPS_ANGLE_D180);
        case 270:
            return image.rot(VIPS_ANGLE_D270);
        default:
            return image;
    }
}

}  // namespace

int saverQuality(int quality) {
    return std::clamp(quality, 1, 100);
}

vips::VImage resizeExactly(const vips::VImage& image, QSize size) {
    if (size == QSize(image.width(), image.height())) {
        return image;
    }
    vips::VImage resized = image.resize(double(size.width()) / image.width(),
                                        vips::VImage::option()
                                            ->set("vscale", double(size.height()) / image.height())
                                            ->set("kernel", VIPS_KERNEL_CUBIC));
    if (resized.width() != size.width() || resized.height() != size.height()) {
        // libvips rounds the scaled sides itself; should it ever land a pixel off, trim or
        // extend the edge so that the output has exactly the size asked for.
        resized = resized.gravity(VIPS_COMPASS_DIRECTION_CENTRE, size.width(), size.height(),
                                  vips::VImage::option()->set("extend", VIPS_EXTEND_COPY));
    }
    return resized;
}

static void checkFits(const vips::VImage& image, const QString& formatId) {
    // One frame of an animation is what WebP limits, not the stack of all frames.
    const int frameHeight = image.get_typeof(VIPS_META_PAGE_HEIGHT) != 0
                                ? image.get_int(VIPS_META_PAGE_HEIGHT)
                                : image.height();
    if (formatId == QLatin1String("webp") &&
        std::max(image.width(), frameHeight) > webpMaximumSide) {
        throw UnsupportedFormatException(
            QStringLiteral("WebP pictures can be at most 16383 pixels on a side. Choose a "
                           "smaller size."));
    }
}

void save(const vips::VImage& image, const QString& formatId, int quality, bool strip,
          const QString& path) {
    checkFits(image, formatId);
    const QByteArray file = QFile::encodeName(path);
    const int q = saverQuality(quality);
    vips_error_clear();
    if (formatId == QLatin1String("jpg")) {
        flattenedOnWhite(image).jpegsave(file.constData(),
                                         vips::VImage::option()->set("Q", q)->set("strip", strip));
    } else if (formatId == QLatin1String("png")) {
        image.pngsave(file.constData(), vips::VImage::option()->set("strip", strip));
    } else if (formatId == QLatin1String("webp")) {
        if (!strip) {
            image.webpsave(file.constData(), vips::VImage::option()->set("Q", q));
        } else {
            writeWebpWithoutMetadata(image, q, path);
        }
    } else if (formatId == QLatin1String("heic") || formatId == QLatin1String("avif")) {
        saveHeif(image, formatId == QLatin1String("avif"), q, strip, file);
    } else if (formatId == QLatin1String("gif")) {
        image.gifsave(file.constData(), vips::VImage::option()->set("strip", strip));
    } else if (formatId == QLatin1String("tiff")) {
        // Deflate is lossless and read by every TIFF reader; uncompressed pictures are huge.
        image.tiffsave(file.constData(),
                       vips::VImage::option()
                           ->set("strip", strip)
                           ->set("compression", VIPS_FOREIGN_TIFF_COMPRESSION_DEFLATE));
    } else if (formatId == QLatin1String("bmp")) {
        BmpCodec::write(image, path);
    } else {
        throw UnsupportedFormatException(
            QStringLiteral("The built-in encoder cannot write %1 files.").arg(formatId.toUpper()),
            QStringLiteral("Try JPEG or PNG instead."));
    }
}

qint64 processImageFile(const ImageEncodeJob& job) {
    const int rotation = ImageEdits::normaliseRotation(job.rotationDegrees);
    const ImageDecoder::Frames frames =
        job.keepAnimation ? ImageDecoder::Frames::all : ImageDecoder::Frames::first;
    QString failure;
    std::optional<vips::VImage> stored =
        ImageDecoder::open(job.sourcePath, ImageDecoder::Access::sequential, frames, &failure);
    if (!stored && failure.isEmpty() && mediaEngineMayRead(job.sourcePath)) {
        // Not UnreadableInputException: the media engine may still read the file.
        throw ConversionException(
            QStringLiteral("This image could not be decoded."),
            QStringLiteral("The file may be damaged, or use a format this device cannot read."));
    }
    if (!stored) {
        throw ImageDecoder::unreadable(failure);
    }
    const bool outOfOrder =
        ImageDecoder::orientationNeedsRandomAccess(ImageDecoder::orientation(*stored)) ||
        rotation != 0 || job.flipVertical;
    if (outOfOrder) {
        stored = ImageDecoder::open(job.sourcePath, ImageDecoder::Access::random, frames, &failure);
        if (!stored) {
            throw ImageDecoder::unreadable(failure);
        }
    }
    if (!builtinFormats.contains(job.format)) {
        throw UnsupportedFormatException(
            QStringLiteral("The built-in encoder cannot write %1 files.").arg(job.format.toUpper()),
            QStringLiteral("Try JPEG or PNG instead."));
    }

    try {
        vips::VImage image = ImageDecoder::upright(*stored);
        image = rotatedClockwise(image, rotation);
        if (job.flipHorizontal) {
            image = image.fliphor();
        }
        if (job.flipVertical) {
            image = image.flipver();
        }
        const ImageCrop crop = job.crop();
        if (!crop.isFull()) {
            const QRect box = ImageEdits::cropPixels(crop, image.width(), image.height());
            image = image.extract_area(box.x(), box.y(), box.width(), box.height());
        }
        if (job.width || job.height) {
            const QSize size = ImageSizing::resizedSize(QSize(image.width(), image.height()),
                                                        {job.width, job.height});
            image = resizeExactly(image, size);
        }
        image = ImageMetadata::prepare(image, job.keepMetadata, job.format);
        save(image, job.format, job.quality, ImageMetadata::strips(job.keepMetadata, job.format),
             job.outputPath);
    } catch (const vips::VError& error) {
        const QString reason = QString::fromUtf8(error.what()).trimmed();
        vips_error_clear();
        if (ImageDecoder::isDecodingFailure(reason)) {
            throw ImageDecoder::unreadable(reason);
        }
        throw ConversionException(QStringLiteral("The image encoder could not write the file."),
                                  QStringLiteral("Check that you can write to the output folder."),
                                  reason);
    }
    return QFileInfo(job.outputPath).size();
}

qint64 encodeImageFile(const ImageEncodeJob& job) {
    return processImageFile(job);
}

bool writeUprightCopy(const QString& sourcePath, const QString& targetPath) {
    QString failure;
    const std::optional<vips::VImage> stored = ImageDecoder::open(
        sourcePath, ImageDecoder::Access::random, ImageDecoder::Frames::first, &failure);
    if (!stored && !failure.isEmpty()) {
        throw ImageDecoder::unreadable(failure);
    }
    if (!stored) {
        return false;
    }
    try {
        vips::VImage image =
            ImageMetadata::withoutMetadata(ImageMetadata::toSrgb(ImageDecoder::upright(*stored)));
        image = image.colourspace(VIPS_INTERPRETATION_sRGB).cast(VIPS_FORMAT_UCHAR);
        image.tiffsave(QFile::encodeName(targetPath).constData(),
                       vips::VImage::option()->set("strip", true));
        return true;
    } catch (const vips::VError& error) {
        const QString reason = QString::fromUtf8(error.what()).trimmed();
        vips_error_clear();
        QFile::remove(targetPath);
        if (ImageDecoder::isDecodingFailure(reason)) {
            throw ImageDecoder::unreadable(reason);
        }
        return false;
    }
}

}  // namespace ImageEncoding
