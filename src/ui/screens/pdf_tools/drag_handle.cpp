/*
 * Turns a left-button press, the moves after it and the release into three signals that carry the
 * pointer's global position. held_ ties them together: the press sets it, moves are reported only
 * while it is set, and the release clears it. It also picks the icon's colour, so each change of
 * it calls update().
 */
#include "ui/screens/pdf_tools/drag_handle.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/theme/material_icons.h"

DragHandle::DragHandle(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dragHandle"));
    setCursor(Qt::OpenHandCursor);
    setToolTip(tr("Drag to change the order (or Alt+Up and Alt+Down)"));
    setAccessibleName(tr("Drag to change the order"));
}

void DragHandle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(AppTheme::color(held_ ? ColorRole::primary : ColorRole::onSurfaceVariant));
    painter.setFont(MaterialIcons::font(22));
    painter.drawText(rect(), Qt::AlignCenter, MaterialIcons::text(MaterialIcons::dragIndicator));
}

void DragHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    held_ = true;
    setCursor(Qt::ClosedHandCursor);
    update();
    Q_EMIT dragStarted(event->globalPosition().toPoint());
}

void DragHandle::mouseMoveEvent(QMouseEvent* event) {
    if (held_) {
        Q_EMIT dragMoved(event->globalPosition().toPoint());
    }
}

void DragHandle::mouseReleaseEvent(QMouseEvent* event) {
    // Another button coming up while the left one is still down must not end the drag, so held_
    // stays set.
    if (!held_ || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    held_ = false;
    setCursor(Qt::OpenHandCursor);
    update();
    Q_EMIT dragEnded(event->globalPosition().toPoint());
}
