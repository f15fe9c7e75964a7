#pragma once

#include <QPointer>
#include <QStringList>
#include <functional>

#include "ui/screens/main_window.h"
#include "ui/screens/scrolling_page.h"

class ConfirmDialog;
class FileService;
class OutputActions;
class PdfFailurePanel;
class PdfPageCounts;
class PdfResultPanel;
class PdfRunningPanel;
class PdfSetupPanel;
class PdfToolSelector;
class PdfToolsBottomBar;
class PdfToolsNotifier;
class ShareService;

// Merge, split and compress of PDFs: the tool selector, then by the state of the PDF tools
// either the files and options, the run in progress, or the failure and the result, and along
// the bottom the bar that runs, cancels or acts on the outputs. Everything shown comes from the
// state and every action goes to its holder; the engine works off the UI thread. Leaving the
// screen starts the next visit afresh with the same tool; leaving during a run asks first.
class PdfToolsScreen : public ScrollingPage, public Page {
    Q_OBJECT

public:
    struct Dependencies {
        PdfToolsNotifier& tools;
        PdfPageCounts& pageCounts;
        FileService& files;
        ShareService& share;
    };

    // `openPreview` shows the outputs, starting at the first.
    PdfToolsScreen(Dependencies dependencies, MainWindow& window,
                   std::function<void(const QStringList&)> openPreview, QWidget* parent = nullptr);

    bool canGoBack() const override;
    void goBack(NavigationStack& navigation) override;
    void leaving() override;

    PdfToolSelector* selector() const { return selector_; }
    PdfSetupPanel* setupPanel() const { return setup_; }
    PdfRunningPanel* runningPanel() const { return running_; }
    PdfFailurePanel* failurePanel() const { return failure_; }
    PdfResultPanel* resultPanel() const { return result_; }
    PdfToolsBottomBar* bottomBar() const { return bottom_; }
    OutputActions* outputActions() const { return actions_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _refresh();
    void _askToLeave();
    void _connectBottomBar();

    Dependencies deps_;
    MainWindow& window_;
    std::function<void(const QStringList&)> openPreview_;
    QPointer<ConfirmDialog> leaveDialog_;

    PdfToolSelector* selector_;
    PdfFailurePanel* failure_;
    PdfResultPanel* result_;
    PdfSetupPanel* setup_;
    PdfRunningPanel* running_;
    PdfToolsBottomBar* bottom_;
    OutputActions* actions_;
};
