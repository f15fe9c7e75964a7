/*
 * Paints a rounded panel in one of four surface colours and, when made clickable, acts like a
 * button. setClickable() switches the cursor, the keyboard focus and hover tracking together,
 * while the paint, mouse and key handlers check the same flag themselves. Mouse and keyboard both
 * end in clicked().
 */
#include "ui/widgets/card.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/theme/app_theme.h"

Card::Card(Tone tone, QWidget* parent)
    : QFrame(parent), tone_(tone), radius_(AppTheme::radiusMedium) {
    // paintEvent() draws the whole background, so no style sheet background is wanted beneath it.
    setAttribute(Qt::WA_StyledBackground, false);
}

void Card::setOutlined(bool outlined) {
    outlined_ = outlined;
    update();
}

void Card::setClickable(bool clickable) {
    clickable_ = clickable;
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
    setAttribute(Qt::WA_Hover, clickable);
}

void Card::setRadius(int radius) {
    radius_ = radius;
    update();
}

QColor Card::_fill() const {
    const ColorScheme& s = AppTheme::current();
    switch (tone_) {
        case Tone::low:
            return s.surfaceContainerLow;
        case Tone::normal:
            return s.surfaceContainer;
        case Tone::high:
            return s.surfaceContainerHigh;
        case Tone::highest:
            return s.surfaceContainerHighest;
    }
    // Reached only if tone_ holds a value outside the enum; the function must still return a
    // colour.
    return s.surfaceContainerLow;
}

void Card::paintEvent(QPaintEvent*) {
    const ColorScheme& s = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, the centre of a 1 pixel outline falls on pixel centres, so the line
    // stays sharp and is not cut off at the edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(outlined_ ? QPen(s.outlineVariant, 1) : Qt::NoPen);
    painter.setBrush(_fill());
    painter.drawRoundedRect(box, radius_, radius_);
    if (clickable_ && (hovered_ || hasFocus())) {
        painter.setPen(hasFocus() ? QPen(s.primary, 2) : Qt::NoPen);
        // With focus but no hover the layer is fully transparent, so only the focus ring shows.
        painter.setBrush(withAlpha(s.onSurface, hovered_ ? 0.06 : 0.0));
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius_, radius_);
    }
}

void Card::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QFrame::enterEvent(event);
}

void Card::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QFrame::leaveEvent(event);
}

void Card::mouseReleaseEvent(QMouseEvent* event) {
    // A release goes to the widget that was pressed, even with the pointer elsewhere. The position
    // check lets the user cancel a click by moving off the card.
    if (clickable_ && event->button() == Qt::LeftButton && rect().contains(event->pos())) {
        Q_EMIT clicked();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void Card::keyPressEvent(QKeyEvent* event) {
    if (clickable_ && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                       event->key() == Qt::Key_Enter)) {
        Q_EMIT clicked();
        return;
    }
    QFrame::keyPressEvent(event);
}
