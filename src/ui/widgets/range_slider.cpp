/*
 * Lets the user pick a start and an end on one track with two handles, by mouse or keyboard.
 * _xOf() and _valueAt() convert between values and pixels, and user input goes through
 * _moveHandle(), which keeps 0 ≤ start ≤ end ≤ maximum and emits rangeMoved(). The setters emit
 * nothing, so an owner can write values back from that signal without a loop. Set the maximum
 * before the range, since setRange() clamps to it.
 */
#include "ui/widgets/range_slider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/theme/app_theme.h"

namespace {

constexpr double inset = 12;
constexpr double trackY = 36;
constexpr double handleRadius = 10;

}  // namespace

RangeSlider::RangeSlider(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("trimRange"));
    setAccessibleName(tr("Trim"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Leaves room for the focus halo, which reaches down to 36 + 10 + 5 = 51.
    setMinimumHeight(52);
}

void RangeSlider::setMaximum(qint64 maximum) {
    // At least 1, because _xOf() divides by it.
    maximum_ = std::max<qint64>(1, maximum);
    update();
}

void RangeSlider::setSteps(int steps) {
    // No repaint is needed: steps are not drawn and only affect later input.
    steps_ = steps;
}

void RangeSlider::setRange(qint64 start, qint64 end) {
    start_ = std::clamp<qint64>(start, 0, maximum_);
    // Clamped against the new start, so a reversed range collapses: 800 to 300 with a maximum of
    // 1000 becomes 800 to 800.
    end_ = std::clamp<qint64>(end, start_, maximum_);
    update();
}

void RangeSlider::setLabels(const QString& start, const QString& end) {
    startLabel_ = start;
    endLabel_ = end;
    update();
}

double RangeSlider::_xOf(qint64 value) const {
    // With a width of 224 and a maximum of 1000 the track is 200 px long, so the value 250 sits at
    // 12 + 50 = 62.
    return inset + (width() - 2 * inset) * double(value) / double(maximum_);
}

qint64 RangeSlider::_valueAt(double x) const {
    const double fraction = std::clamp((x - inset) / (width() - 2 * inset), 0.0, 1.0);
    if (steps_ > 0) {
        // Snaps to the nearest step: at x = 62 in a 224 px widget the fraction is 0.25, which with
        // 10 steps rounds from 2.5 to 3 and gives 300 of 1000.
        return std::llround(std::round(fraction * steps_) / steps_ * double(maximum_));
    }
    return std::llround(fraction * double(maximum_));
}

// Handle 0 is the start, any other the end. A handle stops at its partner instead of pushing or
// crossing it, and the signal is sent even if the value did not change.
void RangeSlider::_moveHandle(int handle, qint64 value) {
    if (handle == 0) {
        start_ = std::clamp<qint64>(value, 0, end_);
    } else {
        end_ = std::clamp<qint64>(value, start_, maximum_);
    }
    update();
    Q_EMIT rangeMoved(start_, end_);
}

void RangeSlider::paintEvent(QPaintEvent*) {
    const ColorScheme& s = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double left = _xOf(start_);
    const double right = _xOf(end_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(s.secondaryContainer);
    painter.drawRoundedRect(QRectF(inset, trackY - 2, width() - 2 * inset, 4), 2, 2);
    painter.setBrush(s.primary);
    painter.drawRoundedRect(QRectF(left, trackY - 3, std::max(0.0, right - left), 6), 3, 3);

    painter.setFont(AppTheme::font(TextStyle::labelMedium));
    const QFontMetrics metrics(painter.font());
    const auto label = [&](double x, const QString& text) {
        const int w = metrics.horizontalAdvance(text) + 12;
        // Centres the label on its handle but keeps it inside the widget: 52 px wide at x = 12 it
        // would begin at -14, so it begins at 0.
        const double clampedX = std::clamp(x - w / 2.0, 0.0, double(width() - w));
        const QRectF box(clampedX, 2, w, 18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(s.inverseSurface);
        painter.drawRoundedRect(box, 9, 9);
        painter.setPen(s.onInverseSurface);
        painter.drawText(box, Qt::AlignCenter, text);
    };
    label(left, startLabel_);
    // The end label is left out only when the handles are within 40 px and both texts are equal.
    if (right - left > 40 || startLabel_ != endLabel_) {
        label(right, endLabel_);
    }
    // The end handle is drawn second, so it lies on top where the two overlap.
    for (int handle = 0; handle < 2; ++handle) {
        const double x = handle == 0 ? left : right;
        if (hasFocus() && focused_ == handle) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withAlpha(s.primary, 0.2));
            painter.drawEllipse(QPointF(x, trackY), handleRadius + 5, handleRadius + 5);
        }
        painter.setPen(QPen(s.surface, 2));
        painter.setBrush(s.primary);
        painter.drawEllipse(QPointF(x, trackY), handleRadius, handleRadius);
    }
}

void RangeSlider::mousePressEvent(QMouseEvent* event) {
    const double x = event->position().x();
    dragging_ = std::abs(x - _xOf(start_)) <= std::abs(x - _xOf(end_)) ? 0 : 1;
    // With both handles on one spot the distances tie, which would always pick the start, and that
    // cannot move right past the end. The side of the press decides instead.
    if (start_ == end_) {
        dragging_ = x < _xOf(start_) ? 0 : 1;
    }
    focused_ = dragging_;
    // A press anywhere moves the chosen handle there at once, and the same handle also takes the
    // arrow keys from now on.
    _moveHandle(dragging_, _valueAt(x));
}

void RangeSlider::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ >= 0) {
        _moveHandle(dragging_, _valueAt(event->position().x()));
    }
}

void RangeSlider::mouseReleaseEvent(QMouseEvent*) {
    // -1 means no handle is held, so mouseMoveEvent() does nothing until the next press.
    dragging_ = -1;
}

void RangeSlider::keyPressEvent(QKeyEvent* event) {
    // Without steps an arrow key moves by a hundredth of the maximum: 50 for 5000, and 1 for 50,
    // where the division gives 0.
    const qint64 step = steps_ > 0 ? maximum_ / steps_ : std::max<qint64>(1, maximum_ / 100);
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Down:
            // The step is added to the present value without snapping: with a step of 100, 250
            // goes to 150. _moveHandle() does the limiting.
            _moveHandle(focused_, (focused_ == 0 ? start_ : end_) - step);
            return;
        case Qt::Key_Right:
        case Qt::Key_Up:
            _moveHandle(focused_, (focused_ == 0 ? start_ : end_) + step);
            return;
        case Qt::Key_Tab:
            if (focused_ == 0) {
                focused_ = 1;
                update();
                return;
            }
            break;
        case Qt::Key_Backtab:
            if (focused_ == 1) {
                focused_ = 0;
                update();
                return;
            }
            break;
        default:
            break;
    }
    QWidget::keyPressEvent(event);
}
