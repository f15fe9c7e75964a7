/*
 * Turns rotation and crop options into sizes, pixel rectangles and descriptions. Angles are first
 * reduced to a quarter turn, and both size functions first pass the crop through normalized(), so
 * raw input may be out of range. Crop fractions refer to the picture after rotation, which is why
 * effectiveSize swaps the sides before applying them.
 */
#include "models/image_edits.h"

#include <QString>
#include <algorithm>
#include <cmath>

namespace ImageEdits {

int normaliseRotation(int degrees) {
    // In C++ the remainder keeps the sign of the dividend, so -90 stays -90 here and becomes 270
    // below.
    int remainder = degrees % 360;
    if (remainder < 0) {
        remainder += 360;
    }
    const int snapped = static_cast<int>(std::round(remainder / 90.0)) * 90;
    // Angles from 315 up round to 360, which this brings back to 0.
    return snapped % 360;
}

QStringList describeEdits(const ImageCrop& crop, bool flipHorizontal, bool flipVertical,
                          int rotationDegrees) {
    QStringList parts;
    const int rotation = normaliseRotation(rotationDegrees);
    if (rotation != 0) {
        parts.append(QStringLiteral("rotated %1°").arg(rotation));
    }
    QStringList sides;
    if (flipHorizontal) {
        sides.append(QStringLiteral("horizontal"));
    }
    if (flipVertical) {
        sides.append(QStringLiteral("vertical"));
    }
    if (!sides.isEmpty()) {
        parts.append(QStringLiteral("flipped ") + sides.join(QStringLiteral(" + ")));
    }
    if (!crop.isFull()) {
        // The share is of the area, not of a side: half the width and half the height reads
        // "cropped to 25%".
        const auto percent = std::llround(crop.areaFraction() * 100);
        parts.append(QStringLiteral("cropped to %1%").arg(percent));
    }
    return parts;
}

bool swapsAxes(int rotationDegrees) {
    const int rotation = normaliseRotation(rotationDegrees);
    return rotation == 90 || rotation == 270;
}

QSize effectiveSize(const ImageCrop& crop, int rotationDegrees, int sourceWidth, int sourceHeight) {
    const bool swapped = swapsAxes(rotationDegrees);
    // Example: a 4000 by 3000 source rotated by 90 is 3000 by 4000 upright, so a crop of width 0.5
    // and full height gives 1500 by 4000.
    const int uprightWidth = swapped ? sourceHeight : sourceWidth;
    const int uprightHeight = swapped ? sourceWidth : sourceHeight;
    const ImageCrop box = crop.normalized();
    const auto side = [](int length, double fraction) {
        // A small fraction of a short side can round to 0, as 10 × 0.01 does, so each side keeps
        // at least one pixel.
        return std::max(1, static_cast<int>(std::round(length * fraction)));
    };
    return {side(uprightWidth, box.width), side(uprightHeight, box.height)};
}

QRect cropPixels(const ImageCrop& crop, int imageWidth, int imageHeight) {
    const ImageCrop box = crop.normalized();
    // The inner max keeps the upper bound at 1 or more when imageWidth is 0, because std::clamp is
    // undefined if its bounds are reversed.
    const int width =
        std::clamp(static_cast<int>(box.width * imageWidth), 1, std::max(1, imageWidth));
    const int height =
        std::clamp(static_cast<int>(box.height * imageHeight), 1, std::max(1, imageHeight));
    // Needs the final width, as x may go no further than imageWidth - width: for 10 pixels with
    // left 0.99 and width 0.01, width is 1 and x is 9.
    const int x =
        std::clamp(static_cast<int>(imageWidth * box.left), 0, std::max(0, imageWidth - width));
    const int y =
        std::clamp(static_cast<int>(imageHeight * box.top), 0, std::max(0, imageHeight - height));
    return {x, y, width, height};
}

ImageCrop centredWithAspect(double pictureAspect, double wantedAspect) {
    // A zero or negative aspect has no usable ratio, and a zero pictureAspect would divide by
    // zero, so nothing is cropped.
    if (pictureAspect <= 0 || wantedAspect <= 0) {
        return ImageCrop::full();
    }
    // At most 1 means the wanted shape is narrower, so the full height stays: aspect 1 on a
    // picture of 1.5 gives width 0.667 and left 0.167. Above 1 the full width stays: aspect 3 on
    // 1.5 gives ratio 2, height 0.5 and top 0.25.
    const double ratio = wantedAspect / pictureAspect;
    ImageCrop crop;
    if (ratio <= 1) {
        crop.width = ratio;
        crop.height = 1;
    } else {
        crop.width = 1;
        crop.height = 1 / ratio;
    }
    crop.left = (1 - crop.width) / 2;
    crop.top = (1 - crop.height) / 2;
    // A very extreme ratio ends with its thin side raised to 0.01, so the result is then less
    // narrow than asked.
    return crop.normalized();
}

}  // namespace ImageEdits
