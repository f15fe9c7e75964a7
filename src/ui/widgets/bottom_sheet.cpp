/*
 * Covers the whole window with a child widget that paints the scrim and the panel itself and puts
 * the content in a scroll area on that panel. _panelRect() is the one source of the panel's
 * geometry: painting, hit testing, the drag threshold and _place() all use it, and a drag only
 * changes the offset it adds. Every way of closing ends in dismiss(), which hides the sheet,
 * returns the focus, emits closed() and leaves the deletion to the event loop.
 */
#include "ui/widgets/bottom_sheet.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include "ui/theme/app_theme.h"

namespace {

// Height of the strip above the content. A drag can start only there, since the scroll area begins
// right below it.
constexpr int handleArea = 28;
constexpr int sheetMaximumWidth = 640;

}  // namespace

BottomSheet::BottomSheet(QWidget* window, QWidget* content)
    : QWidget(window), window_(window), content_(content) {
    setObjectName(QStringLiteral("bottomSheet"));
    setFocusPolicy(Qt::StrongFocus);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership here, so the content is deleted together with the sheet.
    scroll_->setWidget(content_);
    content_->setObjectName(content_->objectName().isEmpty() ? QStringLiteral("scrollContent")
                                                             : content_->objectName());
    scroll_->viewport()->setAutoFillBackground(false);
    // Must follow setWidget(), which switches the content's background filling on; the panel
    // colour painted by the sheet would be covered.
    content_->setAutoFillBackground(false);
    // A child widget does not follow its parent's size by itself, so the sheet watches the window
    // for resizes.
    window_->installEventFilter(this);
    // Read before open() moves the focus to the sheet, or there would be nothing to go back to.
    previousFocus_ = window_->focusWidget();
    _place();
}

BottomSheet* BottomSheet::open(QWidget* window, QWidget* content) {
    auto* sheet = new BottomSheet(window, content);
    sheet->show();
    sheet->raise();
    sheet->setFocus();
    return sheet;
}

BottomSheet* BottomSheet::openOn(QWidget* window) {
    for (BottomSheet* sheet :
         window->findChildren<BottomSheet*>(QString(), Qt::FindDirectChildrenOnly)) {
        // A dismissed sheet remains a child of the window until its deferred deletion runs, so it
        // has to be skipped.
        if (!sheet->dismissed_) {
            return sheet;
        }
    }
    return nullptr;
}

void BottomSheet::dismiss() {
    if (dismissed_) {
        return;
    }
    // Set first, so that a second call, even one made from a slot of closed(), does nothing.
    dismissed_ = true;
    hide();
    if (previousFocus_) {
        previousFocus_->setFocus();
    }
    Q_EMIT closed();
    // Deletion is deferred because dismiss() is called from the sheet's own mouse and key
    // handlers.
    deleteLater();
}

// In a window of 1000 by 800 with content 300 high, the width is 640 and the height 300 + 28 + 16
// = 344, below the limit of 640. The panel then starts at x 180 and y 456, plus the drag offset.
QRect BottomSheet::_panelRect() const {
    const int width = std::min(sheetMaximumWidth, window_->width());
    const int wanted = content_->sizeHint().height() + handleArea + 16;
    const int height = std::min(wanted, int(window_->height() * 0.8));
    return {(window_->width() - width) / 2, window_->height() - height + dragOffset_, width,
            height};
}

void BottomSheet::_place() {
    setGeometry(window_->rect());
    const QRect panel = _panelRect();
    scroll_->setGeometry(panel.adjusted(0, handleArea, 0, -16));
}

bool BottomSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Resize) {
        _place();
    }
    return QWidget::eventFilter(watched, event);
}

void BottomSheet::paintEvent(QPaintEvent*) {
    const ColorScheme& s = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A dark page needs a deeper scrim and a lighter sheet to tell them apart.
    painter.fillRect(rect(), withAlpha(s.scrim, s.dark ? 0.55 : 0.32));
    const QRect panel = _panelRect();
    QPainterPath shape;
    // The shape runs 40 pixels past the panel's bottom, which pushes the lower rounded corners
    // below the window edge.
    shape.addRoundedRect(QRectF(panel).adjusted(0, 0, 0, 40), AppTheme::radiusExtraLarge,
                         AppTheme::radiusExtraLarge);
    painter.fillPath(shape, s.dark ? s.surfaceContainerHigh : s.surfaceContainerLow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(s.onSurfaceVariant, 0.4));
    painter.drawRoundedRect(QRectF(panel.center().x() - 16, panel.top() + 12, 32, 4), 2, 2);
}

void BottomSheet::mousePressEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    const QRect panel = _panelRect();
    if (!panel.contains(position)) {
        dismiss();
        return;
    }
    if (position.y() < panel.top() + handleArea) {
        dragStartY_ = position.y();
    }
}

void BottomSheet::mouseMoveEvent(QMouseEvent* event) {
    if (dragStartY_ >= 0) {
        // Never negative, so the sheet cannot be pulled above its resting place. The sheet itself
        // stays put during a drag, so the pointer positions remain comparable with dragStartY_.
        dragOffset_ = std::max(0, int(event->position().y()) - dragStartY_);
        _place();
        update();
    }
}

void BottomSheet::mouseReleaseEvent(QMouseEvent*) {
    if (dragStartY_ >= 0) {
        // For a panel 344 high the threshold is 86 pixels: a drag of 87 closes the sheet, one of
        // 86 lets it fall back.
        const bool farEnough = dragOffset_ > _panelRect().height() / 4;
        dragStartY_ = -1;
        dragOffset_ = 0;
        if (farEnough) {
            dismiss();
            return;
        }
        _place();
        update();
    }
}

void BottomSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}
