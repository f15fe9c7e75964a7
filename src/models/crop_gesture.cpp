/*
 * Turns pointer positions into crop changes. A press goes through handleAt(), which picks a
 * handle, and the drag then goes through dragged() with that handle; both place the crop with
 * rectIn(), so hit areas and movement agree. The work is done in overlay points and turned back
 * into fractions only at the end. No state is kept between calls, so the caller holds the handle
 * and the starting crop.
 */
#include "models/crop_gesture.h"

#include <QLineF>
#include <algorithm>
#include <array>
#include <utility>

QString name(CropHandle handle) {
    switch (handle) {
        case CropHandle::move:
            return QStringLiteral("move");
        case CropHandle::topLeft:
            return QStringLiteral("topLeft");
        case CropHandle::topRight:
            return QStringLiteral("topRight");
        case CropHandle::bottomLeft:
            return QStringLiteral("bottomLeft");
        case CropHandle::bottomRight:
            return QStringLiteral("bottomRight");
        case CropHandle::top:
            return QStringLiteral("top");
        case CropHandle::bottom:
            return QStringLiteral("bottom");
        case CropHandle::left:
            return QStringLiteral("left");
        case CropHandle::right:
            return QStringLiteral("right");
    }
    return {};
}

namespace CropGesture {

QRectF rectIn(const ImageCrop& crop, const QSizeF& box) {
    // Both corners are computed from the normalised crop: left 0.25 and width 0.5 in a box 200
    // wide span 50 to 150.
    const ImageCrop c = crop.normalized();
    return QRectF(QPointF(c.left * box.width(), c.top * box.height()),
                  QPointF((c.left + c.width) * box.width(), (c.top + c.height) * box.height()));
}

std::optional<CropHandle> handleAt(const ImageCrop& crop, const QSizeF& box, const QPointF& point) {
    const QRectF r = rectIn(crop, box);
    const double midX = (r.left() + r.right()) / 2;
    const double midY = (r.top() + r.bottom()) / 2;
    const std::array<std::pair<CropHandle, QPointF>, 8> handles = {{
        {CropHandle::topLeft, {r.left(), r.top()}},
        {CropHandle::topRight, {r.right(), r.top()}},
        {CropHandle::bottomLeft, {r.left(), r.bottom()}},
        {CropHandle::bottomRight, {r.right(), r.bottom()}},
        {CropHandle::top, {midX, r.top()}},
        {CropHandle::bottom, {midX, r.bottom()}},
        {CropHandle::left, {r.left(), midY}},
        {CropHandle::right, {r.right(), midY}},
    }};
    // The first handle within reach wins and distances are not compared, so the list order
    // decides. On a crop 40 wide, a press on the top midpoint is 20 from the top left corner and
    // takes that corner.
    for (const auto& [handle, at] : handles) {
        if (QLineF(at, point).length() <= reach) {
            return handle;
        }
    }
    // Tested after the handles, because their reach extends into the crop and would otherwise be
    // hidden by the move.
    if (r.contains(point)) {
        return CropHandle::move;
    }
    return std::nullopt;
}

ImageCrop dragged(const ImageCrop& crop, CropHandle handle, const QSizeF& box,
                  const QPointF& delta) {
    const double w = box.width();
    const double h = box.height();
    // The sides are divisors at the end, so an empty box has to leave here.
    if (w <= 0 || h <= 0) {
        return ImageCrop::full();
    }
    const QRectF start = rectIn(crop, box);
    double left = start.left();
    double top = start.top();
    double right = start.right();
    double bottom = start.bottom();
    const double dx = delta.x();
    const double dy = delta.y();
    // A corner sets two of these four flags and an edge sets one; `move` sets none and is handled
    // by itself.
    const bool movesLeft = handle == CropHandle::topLeft || handle == CropHandle::bottomLeft ||
                           handle == CropHandle::left;
    const bool movesRight = handle == CropHandle::topRight || handle == CropHandle::bottomRight ||
                            handle == CropHandle::right;
    const bool movesTop = handle == CropHandle::topLeft || handle == CropHandle::topRight ||
                          handle == CropHandle::top;
    const bool movesBottom = handle == CropHandle::bottomLeft ||
                             handle == CropHandle::bottomRight || handle == CropHandle::bottom;
    if (handle == CropHandle::move) {
        const double width = right - left;
        const double height = bottom - top;
        // The limit leaves room for the whole width: with w 100, width 40, left 50 and dx 30, left
        // stops at 60 and right lands on 100. The inner max keeps the upper bound from falling
        // below the lower one, which std::clamp requires.
        left = std::clamp(left + dx, 0.0, std::max(0.0, w - width));
        top = std::clamp(top + dy, 0.0, std::max(0.0, h - height));
        right = left + width;
        bottom = top + height;
    }
    if (movesLeft) {
        left += dx;
    }
    if (movesRight) {
        right += dx;
    }
    if (movesTop) {
        top += dy;
    }
    if (movesBottom) {
        bottom += dy;
    }
    // Taking the shorter side into account keeps w - least and h - least from going negative in a
    // box smaller than `reach`.
    const double least = std::min(reach, std::min(w, h));
    // Left and top are settled before right and bottom, which are then held at least `least` away.
    // In a box 200 by 200 with a crop from 50 to 150, pulling the left edge by 120 puts it at 170
    // and pushes the right edge to 198.
    left = std::clamp(left, 0.0, w - least);
    top = std::clamp(top, 0.0, h - least);
    right = std::clamp(right, left + least, w);
    bottom = std::clamp(bottom, top + least, h);
    return ImageCrop{left / w, top / h, (right - left) / w, (bottom - top) / h}.normalized();
}

}  // namespace CropGesture
