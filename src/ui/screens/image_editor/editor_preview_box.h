#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

#include "models/image_crop.h"

class CropOverlay;

// The editor's picture, turned and mirrored as the options say, in a box of the upright
// picture's shape, centred in the space it is given, with the crop overlay on top. A picture
// that cannot be decoded shows a broken-image icon in its place.
class EditorPreviewBox : public QWidget {
    Q_OBJECT

public:
    EditorPreviewBox(ImageCrop crop, std::function<void(const ImageCrop&)> onCropChanged,
                     QWidget* parent = nullptr);

    // Width ÷ height of the upright picture as the editor shows it.
    void setAspect(double aspect);
    // The decoded picture as stored (upright from its orientation tag); null when it could
    // not be decoded.
    void setPicture(const QImage& picture);
    void setEdits(int rotationDegrees, bool flipHorizontal, bool flipVertical);
    void setCrop(const ImageCrop& crop);

    // Where the picture is drawn, in this widget's coordinates.
    QRect pictureRect() const;
    CropOverlay* overlay() const { return overlay_; }
    bool hasPicture() const { return pictureSet_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _place();
    void _turn();

    double aspect_ = 1.0;
    QImage picture_;
    QImage shown_;
    bool pictureSet_ = false;
    int rotation_ = 0;
    bool flipHorizontal_ = false;
    bool flipVertical_ = false;
    CropOverlay* overlay_;
};
