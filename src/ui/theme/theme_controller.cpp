/*
 * Decides between light and dark and applies the result. Changes in the settings and in the
 * desktop's preference both lead to _update, which does nothing if the outcome is the same, and
 * otherwise fades, applies and signals in that order.
 */
#include "ui/theme/theme_controller.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QWidget>

#include "ui/theme/app_theme.h"

ThemeController::ThemeController(QObject* parent) : QObject(parent) {
    connect(&system_, &SystemColorScheme::changed, this, &ThemeController::_update);
    // system_ is already constructed here, so it has read the desktop's palette before this first
    // update replaces it.
    _update();
}

void ThemeController::watchSettings(SettingsNotifier* settings) {
    settings_ = settings;
    connect(settings, &SettingsNotifier::changed, this, &ThemeController::_update);
    _update();
}

bool ThemeController::_wantsDark() const {
    // The pointer turns null if the notifier is destroyed, and the desktop's preference then
    // decides again.
    const ThemeMode mode = settings_ ? settings_->current().themeMode : ThemeMode::system;
    switch (mode) {
        case ThemeMode::light:
            return false;
        case ThemeMode::dark:
            return true;
        case ThemeMode::system:
            return system_.prefersDark();
    }
    return false;
}

void ThemeController::_update() {
    const bool dark = _wantsDark();
    // applied_ lets the first call through even when light is wanted and dark_ is already false.
    if (applied_ && dark == dark_) {
        return;
    }
    if (applied_) {
        // Has to come before apply, because it grabs the window while the old look is still on it.
        _fadeFromCurrentLook();
    }
    dark_ = dark;
    applied_ = true;
    AppTheme::apply(dark);
    Q_EMIT changed();
}

void ThemeController::_fadeFromCurrentLook() {
    if (!window_ || !window_->isVisible()) {
        return;
    }
    // A picture of the old look laid over the window and faded out shows the new look
    // appearing underneath, without repainting every widget in every step.
    auto* snapshot = new QLabel(window_);
    snapshot->setAttribute(Qt::WA_TransparentForMouseEvents);
    snapshot->setPixmap(window_->grab());
    snapshot->setGeometry(window_->rect());
    auto* opacity = new QGraphicsOpacityEffect(snapshot);
    snapshot->setGraphicsEffect(opacity);
    snapshot->show();
    snapshot->raise();
    auto* fade = new QPropertyAnimation(opacity, "opacity", snapshot);
    fade->setDuration(fadeMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    // The effect and the animation are children of the snapshot and are deleted with it.
    connect(fade, &QPropertyAnimation::finished, snapshot, &QObject::deleteLater);
    fade->start();
}
