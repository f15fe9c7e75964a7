/*
 * Brings a decoded picture down to 8-bit pixels by converting the colour space first, then
 * removing alpha, then fixing the sample size and last the band count. Grey pictures take their
 * own shorter path, and all others go through plainRgb().
 */
#include "services/ocr/plain_rgb.h"

vips::VImage plainRgb(vips::VImage image) {
    if (vips_colourspace_issupported(image.get_image())) {
        image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    }
    if (image.has_alpha()) {
        image = image.flatten(
            vips::VImage::option()->set("background", std::vector<double>{255, 255, 255}));
    }
    // A cast clips instead of scaling, so it comes after the colour space conversion.
    if (image.format() != VIPS_FORMAT_UCHAR) {
        image = image.cast(VIPS_FORMAT_UCHAR);
    }
    if (image.bands() < 3) {
        const vips::VImage grey = image.extract_band(0);
        image = vips::VImage::bandjoin({grey, grey, grey});
    } else if (image.bands() > 3) {
        image = image.extract_band(0, vips::VImage::option()->set("n", 3));
    }
    return image;
}

vips::VImage plainGreyOrRgb(vips::VImage image) {
    // Grey with alpha has 2 bands, 2 - 1 = 1, so it still counts as grey.
    const int colourBands = image.bands() - (image.has_alpha() ? 1 : 0);
    if (colourBands != 1) {
        return plainRgb(image);
    }
    // 16-bit grey is scaled down to 8 bits rather than clipped.
    if (vips_colourspace_issupported(image.get_image()) &&
        image.interpretation() != VIPS_INTERPRETATION_B_W) {
        image = image.colourspace(VIPS_INTERPRETATION_B_W);
    }
    if (image.has_alpha()) {
        image = image.flatten(vips::VImage::option()->set("background", std::vector<double>{255}));
    }
    if (image.format() != VIPS_FORMAT_UCHAR) {
        image = image.cast(VIPS_FORMAT_UCHAR);
    }
    return image.extract_band(0);
}
