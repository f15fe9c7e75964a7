/*
 * Runs one compression job through libvips: check for a saver, open the source, turn it upright,
 * scale it down, prepare its metadata and save. Failures are sorted by what the caller can still
 * do. Unsupported and a plain ConversionException leave room for another engine, while a source
 * found damaged is reported as unreadable.
 */
#include "services/image/image_native_codec.h"

#include <QFileInfo>
#include <vips/vips8>

#include "services/image/image_decoder.h"
#include "services/image/image_encoding.h"
#include "services/image/image_metadata.h"
#include "services/image/image_sizing.h"
#include "utils/conversion_exception.h"

QString NativeImageCodec::formatId(Format format) {
    switch (format) {
        case Format::jpeg:
            return QStringLiteral("jpg");
        case Format::png:
            return QStringLiteral("png");
        case Format::webp:
            return QStringLiteral("webp");
        case Format::heic:
            return QStringLiteral("heic");
        case Format::avif:
            return QStringLiteral("avif");
    }
    return {};
}

bool NativeImageCodec::canWrite(Format format) {
    const char* saver = nullptr;
    switch (format) {
        case Format::jpeg:
            saver = "jpegsave";
            break;
        case Format::png:
            saver = "pngsave";
            break;
        case Format::webp:
            saver = "webpsave";
            break;
        case Format::heic:
        case Format::avif:
            saver = "heifsave";
            break;
    }
    // The lookup gives 0 when this libvips was built without the operation. HEIC and AVIF share
    // heifsave, so a missing encoder for just one of them shows up later, as an error from save.
    return vips_type_find("VipsOperation", saver) != 0;
}

std::optional<QString> NativeImageCodec::compress(const Job& job) {
    if (!canWrite(job.format)) {
        throw Unsupported("no encoder for " + formatId(job.format).toStdString());
    }
    const ImageDecoder::Frames frames =
        job.keepAnimation ? ImageDecoder::Frames::all : ImageDecoder::Frames::first;
    QString failure;
    std::optional<vips::VImage> stored =
        ImageDecoder::open(job.sourcePath, ImageDecoder::Access::sequential, frames, &failure);
    // Sequential reading delivers rows from top to bottom, which does not suit some orientations,
    // so the source is opened again for those. If the second open fails, stored is empty and the
    // checks below handle it.
    if (stored && ImageDecoder::orientationNeedsRandomAccess(ImageDecoder::orientation(*stored))) {
        stored = ImageDecoder::open(job.sourcePath, ImageDecoder::Access::random, frames, &failure);
    }
    if (!stored && !failure.isEmpty()) {
        // A decoder that knows the format found the file damaged: no other engine would
        // do better, and one that guesses might turn the damage into a "converted" picture.
        throw ImageDecoder::unreadable(failure);
    }
    if (!stored) {
        // Not UnreadableInputException: another engine may still read the file.
        throw ConversionException(
            QStringLiteral("This image could not be decoded."),
            QStringLiteral("The file may be damaged, or use a format this device cannot read."));
    }

    const QString id = formatId(job.format);
    try {
        // Turning comes before measuring, so the minimum sides apply to the upright picture. A
        // 4000x3000 photo stored sideways becomes 3000x4000, and minimums of 1500x1500 then give
        // 1500x2000.
        vips::VImage image = ImageDecoder::upright(*stored);
        const QSize current(image.width(), image.height());
        const QSize covering =
            ImageSizing::coveringSize(current, job.minimumWidth, job.minimumHeight);
        image = ImageEncoding::resizeExactly(image, covering);
        image = ImageMetadata::prepare(image, job.keepMetadata, id);
        ImageEncoding::save(image, id, job.quality, ImageMetadata::strips(job.keepMetadata, id),
                            job.outputPath);
    } catch (const vips::VError& error) {
        // libvips decodes lazily, so damage in the pixels may surface only while saving; the text
        // tells a bad source from a refusing encoder. Clearing the error buffer keeps this message
        // out of later ones.
        const QString reason = QString::fromUtf8(error.what()).trimmed();
        vips_error_clear();
        if (ImageDecoder::isDecodingFailure(reason)) {
            throw ImageDecoder::unreadable(reason);
        }
        throw Unsupported(reason.toStdString());
    }
    if (!QFileInfo::exists(job.outputPath)) {
        return std::nullopt;
    }
    return job.outputPath;
}
