#pragma once

#include <QGraphicsView>
#include <QImage>

class QGraphicsPixmapItem;

// A picture that can be zoomed with the wheel around the pointer, dragged to pan, and
// double-clicked to switch between fitting the view and 100 %. It starts fitted, and stays
// fitted while the window is resized until the user zooms.
class PanZoomView : public QGraphicsView {
    Q_OBJECT

public:
    explicit PanZoomView(QWidget* parent = nullptr);

    void setImage(const QImage& image);

    // The scale of picture pixels to view pixels.
    double zoom() const;
    bool isFitted() const { return fitted_; }
    // The scale at which the whole picture fits the view.
    double fitZoom() const;

    void fit();
    // 100 %, with the picture point under `viewPoint` kept under it.
    void showActualSize(const QPoint& viewPoint);
    // Multiplies the zoom, keeping the picture point under `viewPoint` where it is.
    void zoomBy(double factor, const QPoint& viewPoint);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _setZoom(double zoom, const QPoint& viewPoint);

    QGraphicsPixmapItem* item_ = nullptr;
    bool fitted_ = true;
};
