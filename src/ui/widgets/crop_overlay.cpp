/*
 * Draws the crop box and turns mouse drags into new crops. A press picks the handle, each move
 * feeds the distance since the previous event to CropGesture, and the release lets go of the
 * handle. The crop is held independently of the widget's size, which is passed along for every
 * conversion to pixels. Only drags reach the callback; setCrop() just stores and repaints.
 */
#include "ui/widgets/crop_overlay.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/theme/app_theme.h"

namespace {

// Radius of the drawn circles only; what a press takes hold of is decided by
// CropGesture::handleAt().
constexpr double handleRadius = 9;

}  // namespace

CropOverlay::CropOverlay(ImageCrop crop, std::function<void(const ImageCrop&)> onChanged,
                         QWidget* parent)
    : QWidget(parent), crop_(crop.normalized()), onChanged_(std::move(onChanged)) {
    setObjectName(QStringLiteral("cropOverlay"));
    // Moves then arrive only while a button is held.
    setMouseTracking(false);
    setCursor(Qt::CrossCursor);
}

// Does not call onChanged_, so an owner can set the crop from inside that callback without
// starting a loop.
void CropOverlay::setCrop(const ImageCrop& crop) {
    const ImageCrop normalised = crop.normalized();
    if (normalised == crop_) {
        return;
    }
    crop_ = normalised;
    update();
}

void CropOverlay::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    handle_ = CropGesture::handleAt(crop_, QSizeF(size()), event->position());
    last_ = event->position();
    event->accept();
}

void CropOverlay::mouseMoveEvent(QMouseEvent* event) {
    // Empty when the drag did not begin with a left press, or when the press took hold of nothing.
    if (!handle_) {
        return;
    }
    const QPointF delta = event->position() - last_;
    // Updated even if the crop ends up unchanged, because each delta covers only the step since
    // the previous event.
    last_ = event->position();
    const ImageCrop next = CropGesture::dragged(crop_, *handle_, QSizeF(size()), delta);
    // The callback and the repaint are skipped when a move has no effect on the crop.
    if (next == crop_) {
        return;
    }
    crop_ = next;
    update();
    if (onChanged_) {
        onChanged_(crop_);
    }
}

void CropOverlay::mouseReleaseEvent(QMouseEvent*) {
    handle_.reset();
}

void CropOverlay::changeEvent(QEvent* event) {
    // The theme's colours are read at paint time; a theme switch arrives as a palette change.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        update();
    }
    QWidget::changeEvent(event);
}

void CropOverlay::paintEvent(QPaintEvent*) {
    const ColorScheme& scheme = AppTheme::current();
    const QRectF box = CropGesture::rectIn(crop_, QSizeF(size()));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath outside;
    outside.addRect(QRectF(rect()));
    QPainterPath inside;
    inside.addRect(box);
    // Subtracting the box leaves the picture inside it untouched, with only the surroundings
    // darkened.
    painter.fillPath(outside.subtracted(inside), QColor(0, 0, 0, int(0.55 * 255)));

    QColor grid = scheme.primary;
    grid.setAlphaF(0.35);
    painter.setPen(QPen(grid, 1));
    // Lines at one and two thirds: a box from x = 30 with a width of 90 gets them at 60 and 90.
    for (int i = 1; i <= 2; ++i) {
        const double x = box.left() + box.width() * i / 3;
        const double y = box.top() + box.height() * i / 3;
        painter.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
        painter.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
    }

    painter.setPen(QPen(scheme.primary, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);

    painter.setPen(QPen(scheme.primary, 1.5));
    painter.setBrush(scheme.surface);
    const QPointF centre = box.center();
    // Four corners and four edge midpoints, drawn last so that they lie over the outline.
    for (const QPointF& at : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight(),
                              QPointF(centre.x(), box.top()), QPointF(centre.x(), box.bottom()),
                              QPointF(box.left(), centre.y()), QPointF(box.right(), centre.y())}) {
        painter.drawEllipse(at, handleRadius, handleRadius);
    }
}
