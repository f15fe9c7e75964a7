#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <memory>

#include "ui/screens/main_window.h"
#include "ui/theme/theme_controller.h"
#include "ui/widgets/thumbnail_cache.h"

class HomeScreen;
class ServiceRegistry;

// The application's root: the window with its theme, the start-up screen until the settings
// are loaded, then the home screen; it hands the launch paths to the draft (the command
// line's after the first frame, a second launch's from the spool every second) and reports
// what was added.
class FerrowickApp : public QObject {
    Q_OBJECT

public:
    explicit FerrowickApp(ServiceRegistry& registry, QObject* parent = nullptr);
    ~FerrowickApp() override;

    void show();

    MainWindow& window() { return *window_; }
    HomeScreen* home() const { return home_; }
    ThemeController& theme() { return theme_; }

    // One poll of the spool; the timer calls it every second.
    void drainForwarded();

    // Adds launch paths to the draft and reports "{n} files added · {m} ignored".
    void consume(const QStringList& paths);

    static QString addedMessage(int added, int ignored);

    static constexpr int spoolPollMs = 1000;

Q_SIGNALS:
    // The home screen has painted its first frame.
    void homeShown();

private:
    void _showHome();

    ServiceRegistry& registry_;
    ThemeController theme_;
    std::unique_ptr<MainWindow> window_;
    ThumbnailCache thumbnails_;
    HomeScreen* home_ = nullptr;
    QTimer spoolPoll_;
};
