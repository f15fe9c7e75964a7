/*
 * Shows one pixmap in a graphics scene and handles its scale and scroll position. setImage()
 * replaces the item and fits it; wheel zoom and the 100 % view both go through _setZoom(), which
 * limits the scale and keeps the pointed-at spot in place. fitted_ links the handlers: it decides
 * what a double click does and whether a resize fits the picture again.
 */
#include "ui/widgets/pan_zoom_view.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// Far enough in to see single pixels of a large photo.
constexpr double largestZoom = 16.0;

}  // namespace

PanZoomView::PanZoomView(QWidget* parent) : QGraphicsView(parent) {
    setObjectName(QStringLiteral("panZoomView"));
    setScene(new QGraphicsScene(this));
    setFrameShape(QFrame::NoFrame);
    setDragMode(QGraphicsView::ScrollHandDrag);
    // _setZoom() does its own scrolling to hold the pointer's spot. Another anchor would make
    // setTransform() scroll as well, and the two would add up.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setRenderHint(QPainter::SmoothPixmapTransform);
    setAlignment(Qt::AlignCenter);
    setBackgroundBrush(Qt::NoBrush);
    setStyleSheet(QStringLiteral("background: transparent;"));
}

void PanZoomView::setImage(const QImage& image) {
    // clear() deletes the old pixmap item, so item_ dangles until the next line sets it again.
    scene()->clear();
    item_ = scene()->addPixmap(QPixmap::fromImage(image));
    item_->setTransformationMode(Qt::SmoothTransformation);
    scene()->setSceneRect(item_->boundingRect());
    fit();
}

double PanZoomView::zoom() const {
    return transform().m11();
}

double PanZoomView::fitZoom() const {
    if (item_ == nullptr) {
        return 1.0;
    }
    const QSizeF picture = item_->boundingRect().size();
    const QSizeF room = viewport()->size();
    if (picture.isEmpty() || room.isEmpty()) {
        return 1.0;
    }
    // The tighter side wins: 4000 × 3000 in an 800 × 800 view gives min(0.2, 0.267) = 0.2. The
    // result can exceed 1, so fitting enlarges a small picture.
    return std::min(room.width() / picture.width(), room.height() / picture.height());
}

void PanZoomView::fit() {
    fitted_ = true;
    setTransform(QTransform::fromScale(fitZoom(), fitZoom()));
    centerOn(sceneRect().center());
}

void PanZoomView::showActualSize(const QPoint& viewPoint) {
    _setZoom(1.0, viewPoint);
}

void PanZoomView::zoomBy(double factor, const QPoint& viewPoint) {
    _setZoom(zoom() * factor, viewPoint);
}

void PanZoomView::_setZoom(double wanted, const QPoint& viewPoint) {
    if (item_ == nullptr) {
        return;
    }
    // Never smaller than fitting (or than 100 % for a picture smaller than the view).
    const double smallest = std::min(fitZoom(), 1.0);
    // The upper limit rises with fitZoom(), so a tiny picture can still reach its fitted scale: 10
    // × 10 in 800 × 600 fits at 60, well above largestZoom.
    const double zoom = std::clamp(wanted, smallest, std::max(largestZoom, fitZoom()));
    // Has to be read before the transform changes, while viewPoint still maps to the old picture
    // point.
    const QPointF anchor = mapToScene(viewPoint);
    setTransform(QTransform::fromScale(zoom, zoom));
    // Scroll so the same picture point sits under the pointer again.
    const QPointF moved = mapFromScene(anchor);
    // If the point lands at x = 260 and the pointer is at 200, scrolling by 60 brings it back. The
    // scroll bars stop at their ends, so near an edge the point may still shift.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                    int(std::lround(moved.x() - viewPoint.x())));
    verticalScrollBar()->setValue(verticalScrollBar()->value() +
                                  int(std::lround(moved.y() - viewPoint.y())));
    // Zooming out to the fitted scale counts as fitted again, so later resizes refit the picture.
    fitted_ = std::abs(zoom - fitZoom()) < 1e-9;
}

void PanZoomView::wheelEvent(QWheelEvent* event) {
    // One notch (120) zooms by about a fifth.
    const double factor = std::pow(1.0015, event->angleDelta().y());
    zoomBy(factor, event->position().toPoint());
    event->accept();
}

void PanZoomView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (fitted_) {
        showActualSize(event->position().toPoint());
    } else {
        fit();
    }
    event->accept();
}

void PanZoomView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    if (fitted_) {
        fit();
    }
}
