#include "services/document/page_image_encoder.h"

#include <QFile>
#include <cstring>
#include <vips/vips8>

#include "utils/conversion_exception.h"

void PageImageEncoder::write(const QImage& page, Format format, const QString& path) {
    const QImage rgb =
        page.format() == QImage::Format_RGB888 ? page : page.convertToFormat(QImage::Format_RGB888);
    // libvips wants rows without padding; QImage pads each row to four bytes.
    const int rowBytes = rgb.width() * 3;
    QByteArray pixels(qsizetype(rowBytes) * rgb.height(), Qt::Uninitialized);
    for (int y = 0; y < rgb.height(); ++y) {
        std::memcpy(pixels.data() + qsizetype(y) * rowBytes, rgb.constScanLine(y),
                    size_t(rowBytes));
    }
    const QByteArray target = QFile::encodeName(path);
    try {
        vips_error_clear();  // stale text from an earlier failure must not end up in ours
        vips::VImage image = vips::VImage::new_from_memory(
            pixels.data(), size_t(pixels.size()), rgb.width(), rgb.height(), 3, VIPS_FORMAT_UCHAR);
        image = image.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
        if (format == Format::png) {
            image.pngsave(target.constData());
        } else {
            image.jpegsave(target.constData(), vips::VImage::option()->set("Q", jpegQuality));
        }
    } catch (const vips::VError& error) {
        const QString reason = QString::fromUtf8(error.what()).trimmed();
        vips_error_clear();
        throw ConversionException(
            format == Format::png ? QStringLiteral("Could not create a PNG file from this page.")
                                  : QStringLiteral("Could not create a JPEG file from this page."),
            std::nullopt, reason);
    }
}
