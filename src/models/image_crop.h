#pragma once

#include <QString>
#include <cstddef>

// A crop in fractions of the upright (rotated and mirrored) picture.
struct ImageCrop {
    double left = 0;
    double top = 0;
    double width = 1;
    double height = 1;

    static ImageCrop full() { return {}; }

    // Whether this crop keeps the whole picture; tolerant of the rounding of a dragged box.
    bool isFull() const;

    double areaFraction() const;

    // Sizes clamped to 0.01..1 and the box moved (then shrunk) to lie inside the picture.
    ImageCrop normalized() const;

    QString debugString() const;

    bool operator==(const ImageCrop&) const = default;
};

std::size_t qHash(const ImageCrop& crop, std::size_t seed = 0);
