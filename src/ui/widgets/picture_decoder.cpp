/*
 * Turns image files into QImages through libvips. fitted() checks that the file opens, builds a
 * shrinking pipeline and passes it to toImage(), which converts the colours and copies the pixels
 * into memory that Qt owns. libvips failures in that pipeline become a null image in fitted(),
 * while a direct caller of toImage() has to catch vips::VError itself.
 */
#include "ui/widgets/picture_decoder.h"

#include <vips/vips8>

#include "services/image/image_decoder.h"

namespace PictureDecoder {

QImage toImage(vips::VImage picture) {
    picture = picture.colourspace(VIPS_INTERPRETATION_sRGB);
    if (picture.bands() == 2 || picture.bands() > 4) {
        picture = picture.extract_band(0, vips::VImage::option()->set("n", 3));
    }
    if (picture.format() != VIPS_FORMAT_UCHAR) {
        picture = picture.cast(VIPS_FORMAT_UCHAR);
    }
    const bool alpha = picture.bands() == 4;
    size_t size = 0;
    void* pixels = picture.write_to_memory(&size);
    // The rows are tightly packed, so the stride is given explicitly: 101 RGB pixels take 303
    // bytes, where QImage would otherwise assume rows padded to 304.
    const QImage view(static_cast<const uchar*>(pixels), picture.width(), picture.height(),
                      picture.width() * picture.bands(),
                      alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    // The view only borrows the buffer, so the deep copy must be made before g_free().
    QImage copy = view.copy();
    g_free(pixels);
    return copy;
}

QImage fitted(const QString& path, int maxWidth, int maxHeight) {
    // The header tells whether a trusted decoder reads the file before any pixel is decoded.
    if (!ImageDecoder::open(path, ImageDecoder::Access::sequential)) {
        return {};
    }
    try {
        // libvips works lazily, so a damaged file may fail only when toImage() writes the pixels;
        // that call therefore belongs inside the try. Within 1400 × 1400, a 4000 × 3000 picture
        // becomes 1400 × 1050, and a 300 × 200 one keeps its size.
        return toImage(vips::VImage::thumbnail(
            path.toUtf8().constData(), maxWidth,
            vips::VImage::option()->set("height", maxHeight)->set("size", VIPS_SIZE_DOWN)));
    } catch (const vips::VError&) {
        // libvips collects messages in an error buffer; clearing it keeps this failure out of
        // later error texts.
        vips_error_clear();
        return {};
    }
}

}  // namespace PictureDecoder
