#pragma once

#include <QString>

#include "models/image_crop.h"

// The editor's four crop fields, "Left %", "Top %", "Width %" and "Height %", in whole
// percent of the upright picture.
struct CropFields {
    QString left;
    QString top;
    QString width;
    QString height;

    // The crop in whole percent, halves rounded away from zero.
    static CropFields fromCrop(const ImageCrop& crop);

    // The crop the fields describe, normalised. A field that is not a number counts as its
    // full-picture value: left 0, top 0, width 100, height 100.
    ImageCrop toCrop() const;

    bool operator==(const CropFields&) const = default;
};
