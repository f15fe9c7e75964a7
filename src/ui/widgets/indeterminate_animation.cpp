/*
 * Runs a repaint timer while the widget is visible and indeterminate, checking again at each show
 * and hide.
 */
#include "ui/widgets/indeterminate_animation.h"

#include <QTimerEvent>

#include "ui/widgets/animation_clock.h"

void IndeterminateAnimation::updateAnimation() {
    const bool wanted = isVisible() && isIndeterminate();
    // Acts only on a change, so repeated calls do not restart a running timer.
    if (wanted && !animation_.isActive()) {
        animation_.start(AnimationClock::frameMs, this);
    } else if (!wanted && animation_.isActive()) {
        animation_.stop();
    }
}

void IndeterminateAnimation::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateAnimation();
}

void IndeterminateAnimation::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    updateAnimation();
}

void IndeterminateAnimation::timerEvent(QTimerEvent* event) {
    // Other timers of the widget go on to the base class.
    if (event->timerId() == animation_.timerId()) {
        update();
        return;
    }
    QWidget::timerEvent(event);
}
