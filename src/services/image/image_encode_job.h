#pragma once

#include <QString>
#include <optional>

#include "models/image_crop.h"
#include "models/image_options.h"

// The work order of the built-in engine: every field a plain value, so the job can be copied to
// whichever thread encodes it and shares nothing with the caller.
struct ImageEncodeJob {
    QString sourcePath;
    QString outputPath;
    QString format;  // output id: "jpg", "png", "bmp", "gif", "tiff" or "avif"
    int quality = 85;
    std::optional<int> width;  // target size in pixels; a side that is none follows the other
    std::optional<int> height;
    int rotationDegrees = 0;
    bool flipHorizontal = false;
    bool flipVertical = false;
    double cropLeft = 0;
    double cropTop = 0;
    double cropWidth = 1;
    double cropHeight = 1;
    // Keep EXIF, XMP and the colour profile where the format can hold them. Off: none of them
    // is written, and a picture with a colour profile is converted to sRGB first.
    bool keepMetadata = false;
    // Load every frame of an animated GIF or WebP and write them all (GIF output); otherwise
    // only the first frame is read.
    bool keepAnimation = false;

    ImageCrop crop() const { return {cropLeft, cropTop, cropWidth, cropHeight}; }

    // Takes the rotation, mirroring and crop of the options.
    void setEdits(const ImageOptions& options) {
        rotationDegrees = options.rotationDegrees;
        flipHorizontal = options.flipHorizontal;
        flipVertical = options.flipVertical;
        cropLeft = options.crop.left;
        cropTop = options.crop.top;
        cropWidth = options.crop.width;
        cropHeight = options.crop.height;
    }
};
