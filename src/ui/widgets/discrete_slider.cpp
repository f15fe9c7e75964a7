/*
 * Restricts a slider to evenly spread stops and marks them with dots. QAbstractSlider moves the
 * slider position, emits actionTriggered and only then takes that position as its value; _snap()
 * uses the gap to move the position onto a stop. The resulting valueChanged is passed on as
 * chosen(). setStops() and showValue() block signals, so changes made through them are not
 * reported as a choice.
 */
#include "ui/widgets/discrete_slider.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cmath>

#include "ui/theme/app_theme.h"

DiscreteSlider::DiscreteSlider(int minimum, int maximum, int divisions, QWidget* parent)
    : QSlider(Qt::Horizontal, parent) {
    setStops(minimum, maximum, divisions);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The action has moved the position by the raw step; it is put on a stop before the
    // value changes, so only stops are ever reported.
    connect(this, &QAbstractSlider::actionTriggered, this, &DiscreteSlider::_snap);
    connect(this, &QAbstractSlider::valueChanged, this,
            [this](int value) { Q_EMIT chosen(value); });
}

void DiscreteSlider::setStops(int minimum, int maximum, int divisions) {
    // A new range can clamp the current value, which would otherwise be reported as chosen.
    const QSignalBlocker blocker(this);
    // At least one division, as the step calculations divide by it.
    divisions_ = std::max(1, divisions);
    setRange(minimum, maximum);
    // Never below 1, since a step of 0 would leave the position where it was. It need not match
    // the stops exactly, as _snap() picks the real target.
    const int step = std::max(1, int(std::lround(double(maximum - minimum) / divisions_)));
    setSingleStep(step);
    setPageStep(step);
    update();
}

// The value is clamped but not moved to a stop, so one between two stops is shown as it is.
void DiscreteSlider::showValue(int value) {
    const QSignalBlocker blocker(this);
    setValue(std::clamp(value, minimum(), maximum()));
    update();
}

// Rounds each stop from its index, so errors do not add up: 0 to 100 in 8 divisions has steps of
// 12.5, index 3 gives 38 and index 8 exactly 100.
int DiscreteSlider::_stop(int index) const {
    const double step = double(maximum() - minimum()) / divisions_;
    return minimum() + int(std::lround(index * step));
}

// With those stops, 30 / 12.5 = 2.4 rounds to index 2, which is 25.
int DiscreteSlider::nearestStop(int value) const {
    const double step = double(maximum() - minimum()) / divisions_;
    const int index = int(std::lround((value - minimum()) / step));
    return _stop(std::clamp(index, 0, divisions_));
}

// Searches from the low end going up and from the high end going down, so the first match is the
// closest. From 30 that is 38 or 25; past the last stop it stays at the end of the range.
int DiscreteSlider::_nextStop(int from, int direction) const {
    for (int i = 0; i <= divisions_; ++i) {
        const int index = direction > 0 ? i : divisions_ - i;
        const int stop = _stop(index);
        if (direction > 0 ? stop > from : stop < from) {
            return stop;
        }
    }
    return direction > 0 ? maximum() : minimum();
}

void DiscreteSlider::_snap(int action) {
    switch (action) {
        case SliderSingleStepAdd:
        case SliderPageStepAdd:
            // value() is still the value before the action, so the search starts there and not at
            // the position already moved.
            setSliderPosition(_nextStop(value(), +1));
            break;
        case SliderSingleStepSub:
        case SliderPageStepSub:
            setSliderPosition(_nextStop(value(), -1));
            break;
        case SliderMove:
            // While dragging, the handle follows the pointer to the nearest stop, which may be
            // several stops away.
            if (isSliderDown()) {
                setSliderPosition(nearestStop(sliderPosition()));
            } else if (sliderPosition() != value()) {
                // The wheel: one stop in the direction it turned.
                setSliderPosition(_nextStop(value(), sliderPosition() > value() ? +1 : -1));
            }
            break;
        default:
            break;
    }
}

void DiscreteSlider::paintEvent(QPaintEvent* event) {
    QSlider::paintEvent(event);
    if (divisions_ > maximumMarkedDivisions) {
        return;
    }
    // Small dots on the track show where the stops are, as a Material discrete slider does.
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const ColorScheme& s = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The handle's centre stays half its width away from both ends: a groove of 200 with a handle
    // of 20 leaves 180 of travel, and dots from 10 to 190.
    const int travel = groove.width() - handle.width();
    for (int i = 0; i <= divisions_; ++i) {
        const int stop = _stop(i);
        const int x = groove.left() + handle.width() / 2 +
                      QStyle::sliderPositionFromValue(minimum(), maximum(), stop, travel);
        // Leaves out dots under the handle or within about 2 pixels of it, as the base class has
        // already painted the handle.
        if (std::abs(x - handle.center().x()) < handle.width() / 2 + 2) {
            continue;
        }
        // Dots up to the value lie on the filled part of the track and need the contrasting
        // colour.
        painter.setBrush(stop <= value() ? withAlpha(s.onPrimary, 0.7) : withAlpha(s.primary, 0.6));
        painter.drawEllipse(QPointF(x, groove.center().y() + 0.5), 1.5, 1.5);
    }
}
