#include "services/image/image_encoding.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "models/image_edits.h"
#include "services/image/image_bmp_codec.h"
#include "services/image/image_decoder.h"
#include "services/image/image_metadata.h"
#include "services/image/image_sizing.h"
#include "services/image/image_webp_metadata.h"
#include "utils/conversion_exception.h"

namespace ImageEncoding {

namespace {

const QStringList builtinFormats = {QStringLiteral("jpg"), QStringLiteral("png"),
                                    QStringLiteral("bmp"), QStringLiteral("gif"),
                                    QStringLiteral("tiff")};

UnreadableInputException undecodable(const std::optional<QString>& cause = std::nullopt) {
    return UnreadableInputException(
        QStringLiteral("This image could not be decoded."),
        QStringLiteral("The file may be damaged, or use a format this device cannot read."), cause);
}

// libvips decodes lazily, so a damaged picture may only fail while it is being encoded. The
// first line of its error text is the root cause: a decoder's name there means the source
// could not be read, anything else that the output could not be written.
bool isDecodingError(const QString& reason) {
    const QString first = reason.section(QLatin1Char('\n'), 0, 0);
    if (first.contains(QLatin1String("save"), Qt::CaseInsensitive) ||
        first.contains(QLatin1String("vips2"), Qt::CaseInsensitive)) {
        return false;
    }
    static const QStringList decoders = {
        QStringLiteral("load"), QStringLiteral("2vips"),  QStringLiteral("VipsJpeg"),
        QStringLiteral("spng"), QStringLiteral("libpng"), QStringLiteral("heif"),
        QStringLiteral("webp"), QStringLiteral("gif"),    QStringLiteral("tiff")};
    for (const QString& name : decoders) {
        if (first.contains(name, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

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

void save(const vips::VImage& image, const QString& formatId, int quality, bool strip,
          const QString& path) {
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
    } else if (formatId == QLatin1String("heic")) {
        // libheif writes 8-bit HEVC here (the form every reader takes); its default quality is
        // far below what the option asks for, so it is always given.
        vips::VImage eight = image.format() == VIPS_FORMAT_UCHAR
                                 ? image
                                 : image.colourspace(VIPS_INTERPRETATION_sRGB);
        eight.heifsave(file.constData(),
                       vips::VImage::option()
                           ->set("Q", q)
                           ->set("bitdepth", 8)
                           ->set("compression", VIPS_FOREIGN_HEIF_COMPRESSION_HEVC)
                           ->set("strip", strip));
    } else if (formatId == QLatin1String("gif")) {
        image.gifsave(file.constData(), vips::VImage::option()->set("strip", strip));
    } else if (formatId == QLatin1String("tiff")) {
        image.tiffsave(file.constData(), vips::VImage::option()->set("strip", strip));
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
    std::optional<vips::VImage> stored =
        ImageDecoder::open(job.sourcePath, ImageDecoder::Access::sequential);
    if (!stored) {
        throw undecodable();
    }
    const bool outOfOrder =
        ImageDecoder::orientationNeedsRandomAccess(ImageDecoder::orientation(*stored)) ||
        rotation != 0 || job.flipVertical;
    if (outOfOrder) {
        stored = ImageDecoder::open(job.sourcePath, ImageDecoder::Access::random);
        if (!stored) {
            throw undecodable();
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
        if (isDecodingError(reason)) {
            throw undecodable(reason);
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
    const std::optional<vips::VImage> stored =
        ImageDecoder::open(sourcePath, ImageDecoder::Access::random);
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
    } catch (const vips::VError&) {
        vips_error_clear();
        QFile::remove(targetPath);
        return false;
    }
}

}  // namespace ImageEncoding
