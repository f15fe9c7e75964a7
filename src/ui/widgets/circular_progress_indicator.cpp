/*
 * Draws a progress ring, either as a widget or through the static paint() into another widget's
 * painter. setValue() stores the fraction, has the animation state updated and asks for a repaint;
 * an empty value selects the turning arc.
 */
#include "ui/widgets/circular_progress_indicator.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/theme/app_theme.h"
#include "ui/widgets/animation_clock.h"

CircularProgressIndicator::CircularProgressIndicator(int diameter, double stroke, QWidget* parent)
    : IndeterminateAnimation(parent), diameter_(diameter), stroke_(stroke) {
    setFixedSize(diameter, diameter);
}

void CircularProgressIndicator::setValue(std::optional<double> value) {
    if (value) {
        value = std::clamp(*value, 0.0, 1.0);
    }
    // Compared after clamping, so 1.2 following 1.0 counts as no change and costs no repaint.
    if (value == value_) {
        return;
    }
    value_ = value;
    // Comes after the assignment, because isIndeterminate() reads value_.
    updateAnimation();
    update();
}

void CircularProgressIndicator::paint(QPainter& painter, const QRectF& box, double stroke,
                                      std::optional<double> value) {
    const ColorScheme& s = AppTheme::current();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so half the stroke is taken off each side to keep the ring
    // inside the box.
    const QRectF ring = box.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(s.secondaryContainer, stroke));
    painter.drawEllipse(ring);
    QPen arc(s.primary, stroke);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // QPainter counts angles in sixteenths of a degree, anticlockwise from three o'clock.
    if (value) {
        // At zero the round caps would still leave a dot, so only the track is drawn.
        if (*value > 0) {
            // A negative span runs clockwise: 0.25 starts at 1440, the top, and spans -1440, a
            // quarter turn.
            painter.drawArc(ring, 90 * 16, -int(std::lround(*value * 360 * 16)));
        }
    } else {
        const double turn = AnimationClock::phase(1000);
        painter.drawArc(ring, int(std::lround((90 - turn * 360) * 16)), -100 * 16);
    }
    painter.restore();
}

void CircularProgressIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), stroke_, value_);
}
