#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "ui/screens/main_window.h"

class ActionBar;
class Card;
class DropZone;
class FileDropArea;
class FileListView;
class OutputSection;
class QLabel;
class QToolButton;
class SectionHeader;
class ServiceRegistry;
class SkippedFilesBanner;
class ThumbnailCache;

// The main page: files in (drop anywhere, or the drop zone's file dialog), the file list, the
// output format with its options and presets, and the action bar that starts the batch.
// Everything shown comes from the draft and is refreshed in place when it changes.
class HomeScreen : public QWidget {
    Q_OBJECT

public:
    // The pages the home screen opens. A page this build does not have yet is left empty,
    // and the control that would open it is disabled.
    struct Routes {
        std::function<QWidget*()> conversion;
        std::function<QWidget*()> history;
        std::function<QWidget*()> settings;
        std::function<QWidget*()> pdfTools;
    };

    HomeScreen(ServiceRegistry& registry, MainWindow& window, ThumbnailCache& thumbnails,
               Routes routes, QWidget* parent = nullptr);

    // Starts the batch as the "Convert" button does (asks first for large batches).
    void startConversion();

    bool isTopPage() const;
    bool acceptsDrops() const;

Q_SIGNALS:
    // After the first paint of this page.
    void firstFramePainted();

protected:
    bool event(QEvent* event) override;

private:
    void _refresh();
    void _runConversion();
    void _savePreset();
    void _push(const std::function<QWidget*()>& route);

    ServiceRegistry& registry_;
    MainWindow& window_;
    Routes routes_;
    bool painted_ = false;

    FileDropArea* dropArea_;
    DropZone* dropZone_;
    SkippedFilesBanner* notice_;
    Card* pdfToolsCard_;
    QWidget* fileSection_;
    SectionHeader* fileHeader_;
    FileListView* fileList_;
    OutputSection* output_;
    ActionBar* actionBar_;
};
