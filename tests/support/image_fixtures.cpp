/*
 * Makes test pictures as libvips images, saves them in several formats, and reads files back to
 * answer questions about size, colour and metadata. Pictures flow from the generators into the
 * savers, which write a file and return its path. The readers take such a path and go through one
 * decoding step, which uses Qt for BMP and libvips for the rest. A file that cannot be opened
 * gives an empty answer or default values there, while a failed save throws.
 */
#include "support/image_fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <cstring>
#include <stdexcept>

namespace ImageFixtures {

namespace {

// Callers use c_str() on the returned temporary within one call expression, which keeps the bytes
// alive until that call returns.
std::string encoded(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The cast clips values to 0..255. The copy only relabels the bands as sRGB and converts no
// colours, so the input must already hold sRGB values.
vips::VImage srgb(const vips::VImage& image) {
    return image.cast(VIPS_FORMAT_UCHAR)
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// Changes the header of the image it is given, so the savers pass their own copy and leave the
// caller's picture untouched.
void tag(vips::VImage& image, const CameraTags& tags) {
    image.set("exif-ifd0-Make", "Ferrowick Test Camera");
    image.set("exif-ifd2-DateTimeOriginal", "2024:05:06 07:08:09");
    image.set(VIPS_META_ORIENTATION, tags.orientation);
    if (tags.gps) {
        image.set("exif-ifd3-GPSLatitudeRef", "N");
        // EXIF stores degrees, minutes and seconds as fractions: 2400/100 is 24 seconds, so this
        // is 48° 51' 24".
        image.set("exif-ifd3-GPSLatitude", "48/1 51/1 2400/100");
        image.set("exif-ifd3-GPSLongitudeRef", "E");
        image.set("exif-ifd3-GPSLongitude", "2/1 21/1 300/100");
    }
    if (tags.xmp) {
        static const char packet[] =
            "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
            "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
            "xmlns:dc='http://purl.org/dc/elements/1.1/' dc:creator='Ferrowick tester'/>"
            "</rdf:RDF></x:xmpmeta>";
        // libvips keeps the pointer without copying, and the null callback means nobody frees it,
        // so the packet must be static. The -1 leaves out the terminating zero.
        image.set(VIPS_META_XMP_NAME, nullptr, const_cast<char*>(packet), sizeof(packet) - 1);
    }
}

bool isBmpPath(const QString& path) {
    return QFileInfo(path).suffix().toLower() == "bmp";
}

std::optional<vips::VImage> decode(const QString& path) {
    if (isBmpPath(path)) {
        QImage image(path, "bmp");
        if (image.isNull()) {
            return std::nullopt;
        }
        image = image.convertToFormat(QImage::Format_RGB888);
        QByteArray packed;
        // QImage pads each row to a multiple of 4 bytes, while libvips expects packed rows. At
        // width 5 only 15 of the 16 bytes are copied.
        for (int y = 0; y < image.height(); ++y) {
            packed.append(reinterpret_cast<const char*>(image.constScanLine(y)),
                          qsizetype(image.width()) * 3);
        }
        VipsImage* copy =
            vips_image_new_from_memory_copy(packed.constData(), size_t(packed.size()),
                                            image.width(), image.height(), 3, VIPS_FORMAT_UCHAR);
        // STEAL hands over the only reference, so the image is released with the VImage.
        return srgb(vips::VImage(copy, vips::STEAL));
    }
    try {
        // libvips' operation cache keys loads by file name; a test rewrites files under the
        // same name, so nothing may come from the cache.
        vips_cache_set_max(0);
        return vips::VImage::new_from_file(encoded(path).c_str());
    } catch (const vips::VError&) {
        // The libvips error buffer accumulates text, so it is emptied to keep this failure out of
        // later messages.
        vips_error_clear();
        return std::nullopt;
    }
}

}  // namespace

bool near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

vips::VImage solid(int width, int height, const Rgb& colour) {
    // The black image only lends its size; the three-element vector gives the constant picture
    // three bands.
    return srgb(vips::VImage::black(width, height)
                    .new_from_image(
                        std::vector<double>{double(colour.r), double(colour.g), double(colour.b)}));
}

vips::VImage quadrants(int width, int height) {
    // Halves round down and the right and bottom parts take the rest, so width 65 splits into 32
    // and 33. Both sizes must be at least 2, as libvips makes no empty image.
    const int halfW = width / 2;
    const int halfH = height / 2;
    const vips::VImage top =
        solid(halfW, halfH, red)
            .join(solid(width - halfW, halfH, green), VIPS_DIRECTION_HORIZONTAL);
    const vips::VImage bottom =
        solid(halfW, height - halfH, blue)
            .join(solid(width - halfW, height - halfH, white), VIPS_DIRECTION_HORIZONTAL);
    return srgb(top.join(bottom, VIPS_DIRECTION_VERTICAL));
}

vips::VImage photo(int width, int height) {
    const vips::VImage xy = vips::VImage::xyz(width, height);
    const vips::VImage x = xy[0] * (255.0 / width);
    const vips::VImage y = xy[1] * (255.0 / height);
    const vips::VImage noise =
        vips::VImage::gaussnoise(width, height, vips::VImage::option()->set("sigma", 12));
    const vips::VImage bands = x.bandjoin(y).bandjoin(noise);
    // The one-band noise is added to all three bands. With noise at its mean of 128, the left edge
    // of the first band is (0 + 38.4) * 0.9 + 10, about 44; the right edge comes to about 274 and
    // is clipped to 255.
    return srgb((bands + noise * 0.3).linear(0.9, 10));
}

QString saveJpeg(const vips::VImage& pixels, const QString& path, const CameraTags& tags) {
    vips::VImage image = pixels.copy();
    tag(image, tags);
    image.jpegsave(encoded(path).c_str(), vips::VImage::option()->set("Q", 90));
    return path;
}

QString saveBareJpeg(const vips::VImage& pixels, const QString& path) {
    pixels.jpegsave(encoded(path).c_str(),
                    vips::VImage::option()->set("Q", 90)->set("strip", true));
    return path;
}

QString makeTransparentPng(const QString& path, int width, int height) {
    const vips::VImage colour = solid(width, height, red);
    const int half = width / 2;
    const vips::VImage alpha =
        vips::VImage::black(half, height)
            .new_from_image(255)
            .join(vips::VImage::black(width - half, height), VIPS_DIRECTION_HORIZONTAL)
            .cast(VIPS_FORMAT_UCHAR);
    // The colour stays red under the transparent half, so only the alpha band tells the halves
    // apart. Once flattened over white, as colourAt does, the right half reads as white.
    srgb(colour.bandjoin(alpha)).pngsave(encoded(path).c_str());
    return path;
}

QString saveWithVips(const vips::VImage& pixels, const QString& path) {
    pixels.write_to_file(encoded(path).c_str());
    return path;
}

QString saveHeif(const vips::VImage& pixels, const QString& path, const CameraTags& tags) {
    vips::VImage image = pixels.copy();
    tag(image, tags);
    // Any extension other than avif selects HEVC.
    const bool avif = QFileInfo(path).suffix().toLower() == "avif";
    image.heifsave(encoded(path).c_str(),
                   vips::VImage::option()
                       ->set("Q", 90)
                       ->set("bitdepth", 8)
                       ->set("compression", avif ? VIPS_FOREIGN_HEIF_COMPRESSION_AV1
                                                 : VIPS_FOREIGN_HEIF_COMPRESSION_HEVC));
    return path;
}

QString saveBmp(const vips::VImage& pixels, const QString& path) {
    const vips::VImage rgb = srgb(pixels);
    size_t bytes = 0;
    // The buffer has packed rows, so the stride is passed explicitly. The picture must have three
    // bands to match RGB888.
    void* memory = rgb.write_to_memory(&bytes);
    const QImage image(static_cast<const uchar*>(memory), rgb.width(), rgb.height(),
                       qsizetype(rgb.width()) * 3, QImage::Format_RGB888);
    const bool saved = image.save(path, "BMP");
    // QImage only borrows the buffer, so it is freed after saving, and before the throw so that a
    // failure does not leak it.
    g_free(memory);
    if (!saved) {
        throw std::runtime_error("could not write BMP fixture");
    }
    return path;
}

QString makeDisplayP3Jpeg(const QString& path, const Rgb& srgbColour, int width, int height) {
    // The solid picture carries no profile, so the input profile has to be named.
    const vips::VImage p3 =
        solid(width, height, srgbColour)
            .icc_transform("p3", vips::VImage::option()->set("input_profile", "srgb"));
    p3.jpegsave(encoded(path).c_str(), vips::VImage::option()->set("Q", 95));
    return path;
}

// Gives the stored size: a 64 × 48 JPEG with orientation 6 still answers 64 × 48.
std::optional<QSize> sizeOf(const QString& path) {
    const auto image = decode(path);
    if (!image) {
        return std::nullopt;
    }
    return QSize(image->width(), image->height());
}

std::optional<Rgb> colourAt(const QString& path, double fx, double fy) {
    const auto image = decode(path);
    if (!image) {
        return std::nullopt;
    }
    vips::VImage flat = *image;
    if (flat.has_alpha()) {
        flat = flat.flatten(
            vips::VImage::option()->set("background", std::vector<double>{255, 255, 255}));
    }
    // Brings greyscale to three bands, but applies no embedded profile to RGB pixels: a Display P3
    // file gives its P3 numbers.
    flat = flat.colourspace(VIPS_INTERPRETATION_sRGB);
    // The clamp keeps a fraction of 1.0 inside the picture: at width 64 it gives column 63.
    const int x = std::clamp(int(fx * flat.width()), 0, flat.width() - 1);
    const int y = std::clamp(int(fy * flat.height()), 0, flat.height() - 1);
    const std::vector<double> pixel = flat.getpoint(x, y);
    if (pixel.size() < 3) {
        return std::nullopt;
    }
    return Rgb{int(std::lround(pixel[0])), int(std::lround(pixel[1])), int(std::lround(pixel[2]))};
}

QString quadrantNames(const QString& path, double inset) {
    QString names;
    const double far = 1 - inset;
    // The order is top left, top right, bottom left, bottom right. With inset 0.25 a 64 × 48
    // picture is sampled at (16, 12), (48, 12), (16, 36) and (48, 36).
    for (const auto& [fx, fy] : {std::pair{inset, inset}, {far, inset}, {inset, far}, {far, far}}) {
        const auto colour = colourAt(path, fx, fy);
        QChar name = '?';
        if (colour) {
            // The named colours differ by 255 in at least one channel, so with a tolerance of 40
            // no sample can match two of them.
            if (near(*colour, red)) {
                name = 'R';
            } else if (near(*colour, green)) {
                name = 'G';
            } else if (near(*colour, blue)) {
                name = 'B';
            } else if (near(*colour, white)) {
                name = 'W';
            }
        }
        names.append(name);
    }
    return names;
}

// An unreadable file gives the same defaults as one without metadata. BMP files do too, since
// their pixels arrive through QImage alone.
Metadata metadataOf(const QString& path) {
    Metadata metadata;
    const auto image = decode(path);
    if (!image) {
        return metadata;
    }
    metadata.exif = image->get_typeof(VIPS_META_EXIF_NAME) != 0;
    metadata.gps = image->get_typeof("exif-ifd3-GPSLatitude") != 0;
    metadata.xmp = image->get_typeof(VIPS_META_XMP_NAME) != 0;
    metadata.icc = image->get_typeof(VIPS_META_ICC_NAME) != 0;
    // get_int throws when the field is absent, so the type is checked first and the default of 1
    // stays.
    if (image->get_typeof(VIPS_META_ORIENTATION) != 0) {
        metadata.orientation = image->get_int(VIPS_META_ORIENTATION);
    }
    return metadata;
}

}  // namespace ImageFixtures
