#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "models/crop_gesture.h"
#include "models/image_crop.h"

// The crop box over a picture: the outside darkened, the box outlined with a rule-of-thirds
// grid, and eight round handles. Dragging a corner, an edge or the inside changes the crop
// (see CropGesture for the arithmetic); every change goes to the function it was given.
class CropOverlay : public QWidget {
    Q_OBJECT

public:
    CropOverlay(ImageCrop crop, std::function<void(const ImageCrop&)> onChanged,
                QWidget* parent = nullptr);

    void setCrop(const ImageCrop& crop);
    const ImageCrop& crop() const { return crop_; }
    std::optional<CropHandle> activeHandle() const { return handle_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ImageCrop crop_;
    std::function<void(const ImageCrop&)> onChanged_;
    std::optional<CropHandle> handle_;
    QPointF last_;
};
