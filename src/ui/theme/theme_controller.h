#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "state/settings_notifier.h"
#include "ui/theme/system_color_scheme.h"

// Keeps the application's theme what the settings ask for: light, dark, or the desktop's
// preference for "System", which it follows live. A change cross-fades the window over
// 200 ms instead of flashing.
class ThemeController : public QObject {
    Q_OBJECT

public:
    // Without settings the theme follows the desktop (while the settings load).
    explicit ThemeController(QObject* parent = nullptr);

    void watchSettings(SettingsNotifier* settings);

    // The window whose look is faded from the old theme to the new one.
    void setWindow(QWidget* window) { window_ = window; }

    bool isDark() const { return dark_; }

    static constexpr int fadeMs = 200;

Q_SIGNALS:
    void changed();

private:
    bool _wantsDark() const;
    void _update();
    void _fadeFromCurrentLook();

    SystemColorScheme system_;
    QPointer<SettingsNotifier> settings_;
    QPointer<QWidget> window_;
    bool dark_ = false;
    bool applied_ = false;
};
