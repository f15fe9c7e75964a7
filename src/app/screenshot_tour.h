#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class FerrowickApp;
class ServiceRegistry;

// For scripts/screenshots: walks the real window through the states people should look at
// (empty, photos with JPEG chosen, each option panel, the drag highlight, the presets sheet),
// in the light and then the dark theme, saving a PNG of the window at each, then quits. It
// drives the window through the same state holders the user's actions reach. Started only
// when FERROWICK_SCREENSHOTS names a folder; FERROWICK_SCREENSHOT_FILES lists the prepared
// files (photo1, photo2, photo3, song, video, document) separated by ':'.
class ScreenshotTour : public QObject {
    Q_OBJECT

public:
    ScreenshotTour(FerrowickApp& app, ServiceRegistry& registry, QString folder, QStringList files);

    void start();

private:
    using Step = std::function<void()>;
    void _next();
    void _capture(const QString& name);
    void _showFiles(const QStringList& paths, const QString& format, bool expanded);
    void _scrollTo(const QString& objectName);
    void _addTheme(bool dark);

    FerrowickApp& app_;
    ServiceRegistry& registry_;
    QString folder_;
    QStringList files_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
};
