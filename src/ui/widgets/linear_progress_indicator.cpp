/*
 * Paints a progress bar from an optional fraction: a value draws a fill from the left, no value
 * draws a moving stripe. setValue() stores the fraction and lets the base class start or stop its
 * frames, whose repaints read the stripe position from the shared clock. A new bar starts at 0, so
 * it is empty and still.
 */
#include "ui/widgets/linear_progress_indicator.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/theme/app_theme.h"
#include "ui/widgets/animation_clock.h"

LinearProgressIndicator::LinearProgressIndicator(int thickness, QWidget* parent)
    : IndeterminateAnimation(parent), thickness_(thickness) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(thickness);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void LinearProgressIndicator::setValue(std::optional<double> value) {
    // Clamped before the comparison, so 1.2 after 1.0 counts as no change and causes no repaint.
    if (value) {
        value = std::clamp(*value, 0.0, 1.0);
    }
    if (value == value_) {
        return;
    }
    value_ = value;
    setAccessibleDescription(value_ ? QStringLiteral("%1%").arg(std::lround(*value_ * 100))
                                    : QString());
    // Must follow the assignment, because the base class asks isIndeterminate(), which reads
    // value_.
    updateAnimation();
    update();
}

void LinearProgressIndicator::paintEvent(QPaintEvent*) {
    const ColorScheme& s = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = QRectF(rect());
    const double radius = track.height() / 2;
    painter.setBrush(s.secondaryContainer);
    painter.drawRoundedRect(track, radius, radius);
    painter.setBrush(s.primary);
    if (value_) {
        if (*value_ > 0) {
            // Never thinner than its own height, so a small start still reads as a dot.
            const double width = std::max(track.height(), track.width() * *value_);
            painter.drawRoundedRect(QRectF(track.left(), track.top(), width, track.height()),
                                    radius, radius);
        }
        return;
    }
    // A stripe a third of the track long slides across in 1.4 s and wraps round.
    const double phase = AnimationClock::phase(1400);
    const double stripe = track.width() / 3;
    // On a 300 px track the stripe is 100 px: phase 0 puts it at -100, just out of sight, phase
    // 0.5 at 100, and phase 1 at 300, past the right end.
    const double start = -stripe + phase * (track.width() + stripe);
    painter.setClipRect(track);
    painter.drawRoundedRect(QRectF(start, track.top(), stripe, track.height()), radius, radius);
}
