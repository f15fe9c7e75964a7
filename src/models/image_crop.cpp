/*
 * Tests, measures and repairs a crop box held as fractions, with normalized() the step that makes
 * an arbitrary box fit the picture.
 */
#include "models/image_crop.h"

#include <QHashFunctions>
#include <algorithm>

bool ImageCrop::isFull() const {
    return left <= 0.0001 && top <= 0.0001 && width >= 0.9999 && height >= 0.9999;
}

double ImageCrop::areaFraction() const {
    return std::clamp(width * height, 0.0, 1.0);
}

ImageCrop ImageCrop::normalized() const {
    ImageCrop result;
    result.width = std::clamp(width, 0.01, 1.0);
    result.height = std::clamp(height, 0.01, 1.0);
    // The sizes must be settled first, since they limit how far the box may start: left 0.8 with
    // width 0.5 moves to left 0.5.
    result.left = std::clamp(left, 0.0, 1.0 - result.width);
    result.top = std::clamp(top, 0.0, 1.0 - result.height);
    // After the clamps above, the sum can pass 1 only by floating-point rounding; this trims that
    // excess.
    if (result.left + result.width > 1) {
        result.width = 1 - result.left;
    }
    if (result.top + result.height > 1) {
        result.height = 1 - result.top;
    }
    return result;
}

QString ImageCrop::debugString() const {
    return QStringLiteral("ImageCrop(l=%1, t=%2, %3x%4)")
        .arg(left, 0, 'f', 3)
        .arg(top, 0, 'f', 3)
        .arg(width, 0, 'f', 3)
        .arg(height, 0, 'f', 3);
}

std::size_t qHash(const ImageCrop& crop, std::size_t seed) {
    return qHashMulti(seed, crop.left, crop.top, crop.width, crop.height);
}
