#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

#include "models/image_crop.h"

// The parts of the crop box a pointer can take hold of.
enum class CropHandle {
    move,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight,
    top,
    bottom,
    left,
    right
};

QString name(CropHandle handle);

// The arithmetic of the crop overlay, kept apart from the widget so it can be checked without
// a window: which handle a press takes, and where a drag puts the crop. Coordinates are the
// overlay's points; the crop is in fractions of the box it covers.
namespace CropGesture {

// How far from a handle a press still takes it, and the smallest side the box keeps.
inline constexpr double reach = 28;

// The crop's rectangle in a box of this size.
QRectF rectIn(const ImageCrop& crop, const QSizeF& box);

// The handle a press at `point` takes: the nearest corner or edge midpoint within reach (corners
// first, then top, bottom, left, right), otherwise moving the box when the press is inside it,
// otherwise none.
std::optional<CropHandle> handleAt(const ImageCrop& crop, const QSizeF& box, const QPointF& point);

// The crop after the handle moved by `delta`: corners move their two edges, edges their own,
// `move` shifts the whole box and keeps it inside. The box never gets smaller than `reach` (or
// the box's shorter side) and never leaves the picture; a box without area gives the full crop.
ImageCrop dragged(const ImageCrop& crop, CropHandle handle, const QSizeF& box,
                  const QPointF& delta);

}  // namespace CropGesture
