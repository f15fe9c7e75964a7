#pragma once

#include <QString>
#include <optional>

#include "models/image_crop.h"
#include "models/resize_mode.h"
#include "utils/json_fields.h"

// How a picture is encoded, sized and edited.
struct ImageOptions {
    int quality = 85;  // 1..100 for lossy outputs
    ResizeMode resizeMode = ResizeMode::none;
    std::optional<int> width;
    std::optional<int> height;
    double percent = 100;
    bool keepAspectRatio = true;  // fit inside the box (true) or stretch to it
    bool keepMetadata = false;
    int rotationDegrees = 0;  // clockwise; always 0, 90, 180 or 270
    bool flipHorizontal = false;
    bool flipVertical = false;
    ImageCrop crop;

    // Fields left empty keep their value. `width = std::optional<int>{}` clears the width.
    struct Changes {
        std::optional<int> quality;
        std::optional<ResizeMode> resizeMode;
        std::optional<std::optional<int>> width;
        std::optional<std::optional<int>> height;
        std::optional<double> percent;
        std::optional<bool> keepAspectRatio;
        std::optional<bool> keepMetadata;
        std::optional<int> rotationDegrees;
        std::optional<bool> flipHorizontal;
        std::optional<bool> flipVertical;
        std::optional<ImageCrop> crop;
    };
    ImageOptions copyWith(const Changes& changes) const;
    ImageOptions rotatedBy(int delta) const;

    // Whether the picture is rotated, mirrored or cropped.
    bool hasEdits() const;

    QString summary() const;
    Json toJson() const;
    static ImageOptions fromJson(const Json& object);

    bool operator==(const ImageOptions&) const = default;
};

// "50%", "800xauto", or nothing: the size part shared by image and video summaries.
QString resizeSummary(ResizeMode mode, std::optional<int> width, std::optional<int> height,
                      double percent);
