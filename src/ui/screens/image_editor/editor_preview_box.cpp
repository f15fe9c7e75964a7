/*
 * Shows the edited picture and keeps the crop overlay exactly over it. Picture and edits are
 * combined into a ready-made image whenever either changes, so painting only has to scale it. The
 * box's shape comes separately from setAspect, and both the painting and the overlay take their
 * position from pictureRect.
 */
#include "ui/screens/image_editor/editor_preview_box.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "models/image_edits.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/material_icons.h"
#include "ui/widgets/crop_overlay.h"

EditorPreviewBox::EditorPreviewBox(ImageCrop crop,
                                   std::function<void(const ImageCrop&)> onCropChanged,
                                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("editorPreviewBox"));
    overlay_ = new CropOverlay(crop, std::move(onCropChanged), this);
}

void EditorPreviewBox::setAspect(double aspect) {
    // Written as a negated comparison so that NaN is refused along with zero and negatives.
    // pictureRect divides by this value.
    if (!(aspect > 0) || aspect == aspect_) {
        return;
    }
    aspect_ = aspect;
    _place();
}

void EditorPreviewBox::setPicture(const QImage& picture) {
    picture_ = picture;
    // Set even for a null picture, which lets painting tell "could not be decoded" from "not
    // delivered yet".
    pictureSet_ = true;
    _turn();
}

void EditorPreviewBox::setEdits(int rotationDegrees, bool flipHorizontal, bool flipVertical) {
    rotation_ = ImageEdits::normaliseRotation(rotationDegrees);
    flipHorizontal_ = flipHorizontal;
    flipVertical_ = flipVertical;
    _turn();
}

void EditorPreviewBox::setCrop(const ImageCrop& crop) {
    overlay_->setCrop(crop);
}

// Starts from the untouched picture_ each time, so repeated edits neither add up nor lose quality.
void EditorPreviewBox::_turn() {
    // Rotated first, then mirrored: the order every engine applies them in.
    if (picture_.isNull()) {
        shown_ = QImage();
    } else {
        shown_ = picture_.transformed(QTransform().rotate(rotation_))
                     .mirrored(flipHorizontal_, flipVertical_);
    }
    update();
}

// Fits the full width first and falls back to the full height. In a room of 300 by 200, aspect 2
// gives 300 by 150 at y 25, while aspect 1 would need a height of 300 and so becomes 200 by 200 at
// x 50. The minimum of 1 keeps extreme shapes from rounding away to nothing.
QRect EditorPreviewBox::pictureRect() const {
    const QSize room = size();
    if (room.isEmpty()) {
        return {};
    }
    int width = room.width();
    int height = int(std::lround(width / aspect_));
    if (height > room.height()) {
        height = room.height();
        width = int(std::lround(height * aspect_));
    }
    return {(room.width() - width) / 2, (room.height() - height) / 2, std::max(width, 1),
            std::max(height, 1)};
}

void EditorPreviewBox::_place() {
    overlay_->setGeometry(pictureRect());
    update();
}

void EditorPreviewBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _place();
}

void EditorPreviewBox::paintEvent(QPaintEvent*) {
    const QRect box = pictureRect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(box), AppTheme::radiusMedium, AppTheme::radiusMedium);
    painter.setClipPath(rounded);
    const ColorScheme& scheme = AppTheme::current();
    // Visible while the picture is awaited, behind the broken-image icon, and through transparent
    // parts of a picture.
    painter.fillRect(box, scheme.surfaceContainerHighest);
    if (!shown_.isNull()) {
        // Cover the box: the box has the picture's shape, so this only scales.
        painter.drawImage(QRectF(box), shown_);
    } else if (pictureSet_) {
        painter.setPen(scheme.onSurfaceVariant);
        painter.setFont(MaterialIcons::font(48));
        painter.drawText(box, Qt::AlignCenter, MaterialIcons::text(MaterialIcons::brokenImage));
    }
}
