/*
 * Converts between crop fractions and the percent texts of the editor; a round trip loses
 * precision, as 0.333 becomes "33" and then 0.33.
 */
#include "models/crop_fields.h"

#include <cmath>

namespace {

QString percentOf(double fraction) {
    return QString::number(std::lround(fraction * 100.0));  // halves away from zero
}

double fractionOf(const QString& text, double fallbackPercent) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Empty text, "abc" and "inf" all take the fallback, while " 25 " gives 0.25.
    return (ok && std::isfinite(value) ? value : fallbackPercent) / 100.0;
}

}  // namespace

CropFields CropFields::fromCrop(const ImageCrop& crop) {
    return {percentOf(crop.left), percentOf(crop.top), percentOf(crop.width),
            percentOf(crop.height)};
}

ImageCrop CropFields::toCrop() const {
    return ImageCrop{fractionOf(left, 0), fractionOf(top, 0), fractionOf(width, 100),
                     fractionOf(height, 100)}
        .normalized();
}
