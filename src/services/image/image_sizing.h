#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

#include "models/image_options.h"

// The arithmetic of resizing a picture, shared by every engine so that one set of options
// gives the same size whichever engine writes the file, and the FFmpeg filter texts that
// express the same edits and size.
namespace ImageSizing {

// A target size; a side that is none is derived from the other, keeping the shape.
struct TargetSize {
    std::optional<int> width;
    std::optional<int> height;

    bool operator==(const TargetSize&) const = default;
};

// The size the picture has after rotation and crop: the source size, or its effectiveSize
// when the options edit the picture. None stays none.
std::optional<QSize> editedSourceSize(const ImageOptions& options, std::optional<QSize> source);

// The size a conversion aims for, from the options and the upright source size (none when it
// could not be read). No target: the picture keeps its size. Raises ConversionException when
// the options need the source size and it is unknown.
std::optional<TargetSize> resolveTarget(const ImageOptions& options, std::optional<QSize> source);

// Whether the options ask for a picture stretched out of its shape: an explicit size with
// the aspect ratio unlocked.
bool asksForStretch(const ImageOptions& options);

// The size a picture of `current` pixels gets for the target: a missing side follows the
// other one in proportion; each side at least 1.
QSize resizedSize(QSize current, const TargetSize& target);

// The smallest size of the same shape that still covers the minimum width and height; the
// current size when that would enlarge the picture (the desktop codec only scales down).
QSize coveringSize(QSize current, int minimumWidth, int minimumHeight);

// The FFmpeg filters for rotation, mirroring and crop, in that order; empty without edits.
QStringList editFilters(const ImageOptions& options);

// The FFmpeg scale filter for the target; none without a target or with both sides none.
std::optional<QString> scaleFilter(const std::optional<TargetSize>& target, bool keepAspectRatio);

}  // namespace ImageSizing
