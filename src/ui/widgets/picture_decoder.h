#pragma once

#include <QImage>
#include <QString>

namespace vips {
class VImage;
}

// Pictures decoded for showing on screen: the right way up, in sRGB, no larger than asked. Runs
// libvips' shrink-on-load, so a 50-megapixel photo shown at 1400 px never decodes whole. Only
// the decoders trusted with outside files are used (see ImageDecoder). Safe on any thread once
// libvips has started; the UI thread never calls it.
namespace PictureDecoder {

// The picture fitted inside maxWidth × maxHeight (never enlarged); a null image when it
// cannot be read.
QImage fitted(const QString& path, int maxWidth, int maxHeight);

// The pixels of a decoded picture as an 8-bit RGB or RGBA image.
QImage toImage(vips::VImage picture);

}  // namespace PictureDecoder
