#include "services/ocr/picture_pages.h"

#include <glib.h>

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <memory>
#include <vips/vips8>

#include "services/image/image_decoder.h"
#include "services/ocr/plain_rgb.h"
#include "utils/conversion_exception.h"

namespace {

// libvips states resolution in pixels per millimetre and assumes 1 (25.4 dpi) when the file
// says nothing; anything below this is no resolution a scan or camera states.
constexpr double leastStatedDpi = 30;

[[noreturn]] void unreadable(const QString& path) {
    throw OcrUnavailableException(QStringLiteral("%1 could not be read for text recognition.")
                                      .arg(QFileInfo(path).fileName()));
}

bool isSinglePageJpegOrPng(const QByteArray& head) {
    return head.startsWith("\xFF\xD8\xFF") || head.startsWith("\x89PNG\r\n\x1A\n");
}

QByteArray pngOf(const vips::VImage& image) {
    void* buffer = nullptr;
    size_t size = 0;
    image.write_to_buffer(".png", &buffer, &size, vips::VImage::option()->set("strip", true));
    const std::unique_ptr<void, decltype(&g_free)> guard(buffer, &g_free);
    return QByteArray(static_cast<const char*>(buffer), qsizetype(size));
}

}  // namespace

PicturePages::PicturePages(QString path) : path_(std::move(path)) {
    try {
        vips_error_clear();
        const std::optional<vips::VImage> first =
            ImageDecoder::open(path_, ImageDecoder::Access::random);
        if (!first) {
            unreadable(path_);
        }
        QFile file(path_);
        const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(8) : QByteArray();
        // Only TIFF scans are read page by page; an animated GIF or WebP is one picture.
        const bool tiff = head.startsWith("II*\0") || head.startsWith("MM\0*");
        if (tiff && first->get_typeof("n-pages") != 0) {
            count_ = std::max(1, first->get_int("n-pages"));
        }
    } catch (const vips::VError&) {
        vips_error_clear();
        unreadable(path_);
    }
}

PicturePages::Page PicturePages::page(int index, bool withEmbeddable) const {
    try {
        vips_error_clear();
        const std::optional<vips::VImage> stored = ImageDecoder::open(
            path_, ImageDecoder::Access::random, ImageDecoder::Frames::first, nullptr, index);
        if (!stored) {
            unreadable(path_);
        }
        const vips::VImage upright = plainGreyOrRgb(ImageDecoder::upright(*stored));
        Page page;
        page.dotsPerInch = stored->xres() * 25.4;
        if (page.dotsPerInch < leastStatedDpi) {
            page.dotsPerInch = 0;
        }
        size_t size = 0;
        const std::unique_ptr<void, decltype(&g_free)> pixels(upright.write_to_memory(&size),
                                                              &g_free);
        const bool grey = upright.bands() == 1;
        QImage image(upright.width(), upright.height(),
                     grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
        const qsizetype rowBytes = qsizetype(upright.width()) * upright.bands();
        for (int y = 0; y < upright.height(); ++y) {
            std::memcpy(image.scanLine(y), static_cast<const char*>(pixels.get()) + y * rowBytes,
                        size_t(rowBytes));
        }
        page.upright = std::move(image);

        if (withEmbeddable) {
            QFile file(path_);
            const QByteArray head = file.open(QIODevice::ReadOnly) ? file.peek(8) : QByteArray();
            const bool passThrough =
                count_ == 1 && isSinglePageJpegOrPng(head) &&
                (head.startsWith("\xFF\xD8\xFF") || ImageDecoder::orientation(*stored) == 1);
            page.embeddable = passThrough ? file.readAll() : pngOf(upright);
        }
        return page;
    } catch (const vips::VError&) {
        vips_error_clear();
        unreadable(path_);
    }
}
