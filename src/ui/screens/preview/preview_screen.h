#pragma once

#include <QStringList>
#include <QWidget>

#include "ui/screens/main_window.h"

class ElidedLabel;
class FileService;
class OutputActions;
class QLabel;
class QToolButton;
class QVBoxLayout;
class ShareService;

// The outputs of a batch, one at a time, each with the viewer that fits it: pictures to pan
// and zoom, PDFs as pages, text as text, and for everything else a way to open it in another
// application. The title bar's chevrons and the Left and Right keys step between files; each
// step starts a fresh viewer, so nothing of the previous file stays loaded.
class PreviewScreen : public QWidget, public Page {
    Q_OBJECT

public:
    PreviewScreen(QStringList paths, int initialIndex, FileService& files, ShareService& share,
                  MainWindow& window, QWidget* parent = nullptr);

    int index() const { return index_; }
    void step(int by);
    // Opens the current file with the desktop's application for it.
    void openExternally();

    QWidget* viewer() const { return viewer_; }
    OutputActions* outputActions() const { return actions_; }

private:
    void _show();

    QStringList paths_;
    int index_;
    MainWindow& window_;
    OutputActions* actions_;
    ElidedLabel* name_;
    QLabel* position_;
    QToolButton* previous_;
    QToolButton* next_;
    QVBoxLayout* body_;
    QWidget* viewer_ = nullptr;
};
