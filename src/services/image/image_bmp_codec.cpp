/*
 * Moves pictures between BMP files and libvips images, with a QImage as the step between.
 * Measuring and reading first check the signature bytes, then use a reader fixed to BMP, and
 * return no value on failure. Writing goes the other way: libvips computes packed 8-bit RGB in
 * memory, Qt encodes it, and failures are thrown.
 */
#include "services/image/image_bmp_codec.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <cstring>
#include <memory>

#include "utils/conversion_exception.h"

namespace {

QByteArray bmpFormat() {
    return QByteArrayLiteral("bmp");
}

// The reader is told the format, so Qt never picks another codec from the name or content.
std::unique_ptr<QImageReader> bmpReader(const QString& path) {
    auto reader = std::make_unique<QImageReader>(path, bmpFormat());
    reader->setDecideFormatFromContent(false);
    return reader;
}

}  // namespace

bool BmpCodec::isBmp(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // A file shorter than two bytes gives a shorter array, which compares unequal.
    return file.read(2) == QByteArrayLiteral("BM");
}

std::optional<QSize> BmpCodec::size(const QString& path) {
    if (!isBmp(path)) {
        return std::nullopt;
    }
    const auto reader = bmpReader(path);
    const QSize size = reader->size();
    if (!size.isValid() || size.isEmpty()) {
        return std::nullopt;
    }
    return size;
}

std::optional<vips::VImage> BmpCodec::read(const QString& path) {
    if (!isBmp(path)) {
        return std::nullopt;
    }
    const auto reader = bmpReader(path);
    const QImage decoded = reader->read();
    if (decoded.isNull()) {
        return std::nullopt;
    }
    const bool alpha = decoded.hasAlphaChannel();
    const QImage pixels =
        decoded.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const int bands = alpha ? 4 : 3;
    const size_t rowBytes = size_t(pixels.width()) * bands;
    // QImage pads rows to four bytes; libvips wants them packed.
    QByteArray packed(qsizetype(rowBytes) * pixels.height(), Qt::Uninitialized);
    // For example, a row of 5 RGB pixels holds 15 bytes but fills 16 in the QImage, so the third
    // row starts at byte 30 in `packed` and at byte 32 in the source.
    for (int y = 0; y < pixels.height(); ++y) {
        std::memcpy(packed.data() + qsizetype(rowBytes) * y, pixels.constScanLine(y), rowBytes);
    }
    // libvips takes its own copy of the pixels, so `packed` may be freed on return.
    VipsImage* copy =
        vips_image_new_from_memory_copy(packed.constData(), size_t(packed.size()), pixels.width(),
                                        pixels.height(), bands, VIPS_FORMAT_UCHAR);
    if (copy == nullptr) {
        // libvips gathers error text in a buffer; left there, this failure would show up in the
        // message of a later, unrelated error.
        vips_error_clear();
        return std::nullopt;
    }
    // STEAL gives the wrapper our only reference, so it must not be released here as well.
    vips::VImage image(copy, vips::STEAL);
    // This sets only the label on the image; the pixel values stay as Qt decoded them.
    return image.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

void BmpCodec::write(const vips::VImage& image, const QString& path) {
    // 8-bit sRGB first, so that "white" below means 255 whatever the source depth was.
    vips::VImage rgb = image.colourspace(VIPS_INTERPRETATION_sRGB);
    if (rgb.has_alpha()) {
        rgb = rgb.flatten(
            vips::VImage::option()->set("background", std::vector<double>{255, 255, 255}));
    }
    rgb = rgb.cast(VIPS_FORMAT_UCHAR);
    // The QImage below is laid out for exactly three bytes a pixel, so further bands have to go.
    if (rgb.bands() > 3) {
        rgb = rgb.extract_band(0, vips::VImage::option()->set("n", 3));
    }
    size_t bytes = 0;
    void* memory = rgb.write_to_memory(&bytes);
    // The buffer belongs to the caller and needs g_free. The QImage below only points into it, so
    // `owner` has to live until the writer is done.
    const std::unique_ptr<void, decltype(&g_free)> owner(memory, &g_free);
    const QImage picture(static_cast<const uchar*>(memory), rgb.width(), rgb.height(),
                         qsizetype(rgb.width()) * 3, QImage::Format_RGB888);
    QImageWriter writer(path, bmpFormat());
    if (!writer.write(picture)) {
        throw ConversionException(QStringLiteral("The image encoder could not write the file."),
                                  QStringLiteral("Check that you can write to the output folder."),
                                  writer.errorString());
    }
}
