#include "services/ocr/picture_pages.h"

#include <glib.h>

#include <QFile>
#include <QFileInfo>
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

// The pixels of a grey or RGB picture, written by libvips into one buffer that the image
// then owns, without a further copy: a 300-dpi A4 page is 8 to 25 MB.
QImage imageOver(const vips::VImage& picture) {
    size_t size = 0;
    void* pixels = picture.write_to_memory(&size);
    const bool grey = picture.bands() == 1;
    const qsizetype rowBytes = qsizetype(picture.width()) * picture.bands();
    QImage image(
        static_cast<uchar*>(pixels), picture.width(), picture.height(), rowBytes,
        grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888, [](void* data) { g_free(data); },
        pixels);
    if (image.isNull()) {
        g_free(pixels);
    }
    return image;
}

// `resolution` is the picture's, in pixels per millimetre, kept in the PNG as it was.
QByteArray pngOf(const QImage& page, const vips::VImage& resolution) {
    const bool grey = page.format() == QImage::Format_Grayscale8;
    const vips::VImage pixels =
        vips::VImage::new_from_memory(const_cast<uchar*>(page.constBits()),
                                      size_t(page.sizeInBytes()), page.width(), page.height(),
                                      grey ? 1 : 3, VIPS_FORMAT_UCHAR)
            .copy(vips::VImage::option()
                      ->set("xres", resolution.xres())
                      ->set("yres", resolution.yres()));
    void* buffer = nullptr;
    size_t size = 0;
    pixels.write_to_buffer(".png", &buffer, &size, vips::VImage::option()->set("strip", true));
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
        const auto open = [&](ImageDecoder::Access access) {
            std::optional<vips::VImage> image =
                ImageDecoder::open(path_, access, ImageDecoder::Frames::first, nullptr, index);
            if (!image) {
                unreadable(path_);
            }
            return *image;
        };
        // An upright or mirrored page is decoded straight into the buffer handed to the
        // engine; only a page that must be turned is decoded whole first.
        vips::VImage stored = open(ImageDecoder::Access::sequential);
        const int orientation = ImageDecoder::orientation(stored);
        if (ImageDecoder::orientationNeedsRandomAccess(orientation)) {
            stored = open(ImageDecoder::Access::random);
        }
        const vips::VImage upright = plainGreyOrRgb(ImageDecoder::upright(stored));
        Page page;
        page.dotsPerInch = stored.xres() * 25.4;
        if (page.dotsPerInch < leastStatedDpi) {
            page.dotsPerInch = 0;
        }
        page.upright = imageOver(upright);

        if (withEmbeddable) {
            QFile file(path_);
            const QByteArray head = file.open(QIODevice::ReadOnly) ? file.peek(8) : QByteArray();
            const bool passThrough = count_ == 1 && isSinglePageJpegOrPng(head) &&
                                     (head.startsWith("\xFF\xD8\xFF") || orientation == 1);
            // A sequentially read page cannot be decoded twice: the PNG is made from the
            // pixels already in memory.
            page.embeddable = passThrough ? file.readAll() : pngOf(page.upright, upright);
        }
        return page;
    } catch (const vips::VError&) {
        vips_error_clear();
        unreadable(path_);
    }
}
