#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class FerrowickApp;
class ServiceRegistry;

// For scripts/screenshots: walks the real window through the states people should look at
// (empty, photos with JPEG chosen, each option panel, the drag highlight, the presets sheet,
// the history, the settings, the preset manager, the conversion flow and the PDF tools), in the
// light and then the dark theme, saving a PNG of the window at each, then quits. It drives the
// window through the same state holders the user's actions reach. Started only when
// FERROWICK_SCREENSHOTS names a folder; FERROWICK_SCREENSHOT_FILES lists the prepared files
// (photo1, photo2, photo3, song, video, document, damaged photo, text, a second document of
// twelve pages, a scanned photo PDF, a long document and a damaged PDF) separated by ':'. The
// conversion flow runs the real engine: outputs go to the scratch home's documents.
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
    void _addPages(const QString& theme);
    void _click(const QString& objectName);
    void _back();
    void _scrollPageTo(const QString& objectName);
    void _recordHistory();
    void _addConversionFlow(const QString& theme);
    void _addPdfTools(const QString& theme);
    // Runs the step again after the settle time until the condition holds (at most a minute).
    void _waitUntil(std::function<bool()> condition);
    void _startBatch(const QStringList& paths, const QString& format);
    void _closeTop();

    FerrowickApp& app_;
    ServiceRegistry& registry_;
    QString folder_;
    QStringList files_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
};
