#include "ui/widgets/circular_progress_indicator.h"

#include <QPainter>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>

#include "ui/theme/app_theme.h"
#include "ui/widgets/animation_clock.h"

CircularProgressIndicator::CircularProgressIndicator(int diameter, double stroke, QWidget* parent)
    : QWidget(parent), diameter_(diameter), stroke_(stroke) {
    setFixedSize(diameter, diameter);
}

void CircularProgressIndicator::setValue(std::optional<double> value) {
    if (value) {
        value = std::clamp(*value, 0.0, 1.0);
    }
    if (value == value_) {
        return;
    }
    value_ = value;
    _updateAnimation();
    update();
}

void CircularProgressIndicator::paint(QPainter& painter, const QRectF& box, double stroke,
                                      std::optional<double> value) {
    const ColorScheme& s = AppTheme::current();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = box.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(s.secondaryContainer, stroke));
    painter.drawEllipse(ring);
    QPen arc(s.primary, stroke);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // QPainter counts angles in sixteenths of a degree, anticlockwise from three o'clock.
    if (value) {
        if (*value > 0) {
            painter.drawArc(ring, 90 * 16, -int(std::lround(*value * 360 * 16)));
        }
    } else {
        const double turn = AnimationClock::phase(1000);
        painter.drawArc(ring, int(std::lround((90 - turn * 360) * 16)), -100 * 16);
    }
    painter.restore();
}

void CircularProgressIndicator::_updateAnimation() {
    const bool wanted = isVisible() && isIndeterminate();
    if (wanted && !animation_.isActive()) {
        animation_.start(AnimationClock::frameMs, this);
    } else if (!wanted && animation_.isActive()) {
        animation_.stop();
    }
}

void CircularProgressIndicator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _updateAnimation();
}

void CircularProgressIndicator::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    _updateAnimation();
}

void CircularProgressIndicator::timerEvent(QTimerEvent* event) {
    if (event->timerId() == animation_.timerId()) {
        update();
        return;
    }
    QWidget::timerEvent(event);
}

void CircularProgressIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), stroke_, value_);
}
