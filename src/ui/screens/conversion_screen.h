#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "models/conversion_queue_state.h"
#include "ui/screens/main_window.h"

class BatchProgressView;
class ConfirmDialog;
class ConversionQueueNotifier;
class ConversionSummaryCard;
class DesktopNotifications;
class ErrorBanner;
class FileService;
class NotesCard;
class OutputActions;
class QPushButton;
class ScrollingColumn;
class SectionHeader;
class ShareService;
class ThumbnailCache;
class TaskRowList;
class TitleBar;

// The running batch, live: overall and per-file progress, speed, elapsed time and time left,
// one row per file, and once the batch has ended a summary with what can be done with the
// outputs (view, share, show in folder, save copies, retry the failed files). While the batch
// runs the page cannot be left: closing it, Escape and the window's close button offer to stop
// it instead. Progress reports can arrive hundreds of times a second; the page shows them at
// most about thirty times a second.
class ConversionScreen : public QWidget, public Page {
    Q_OBJECT

public:
    struct Dependencies {
        ConversionQueueNotifier& queue;
        FileService& files;
        ShareService& share;
        DesktopNotifications& notifications;
        ThumbnailCache* thumbnails;  // may be null: no picture thumbnails then
    };

    // `openPreview` shows the outputs, starting at the first.
    ConversionScreen(Dependencies dependencies, MainWindow& window,
                     std::function<void(const QStringList&)> openPreview,
                     QWidget* parent = nullptr);

    bool canGoBack() const override;
    void goBack(NavigationStack& navigation) override;
    bool confirmWindowClose() override;

    // The close icon: offers to stop a running batch, otherwise forgets the batch and leaves.
    void requestClose();

    static constexpr int repaintIntervalMs = 33;

    QString title() const;

    int refreshCount() const { return refreshes_; }
    bool hasPendingRefresh() const { return coalesce_.isActive(); }
    BatchProgressView* progressView() const { return progress_; }
    OutputActions* outputActions() const { return actions_; }
    TaskRowList* taskRows() const { return rows_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _scheduleRefresh();
    void _refresh();
    void _showActions(const ConversionQueueState& state);
    void _askToStop();
    void _notifyIfAway(const ConversionQueueState& state);

    Dependencies deps_;
    MainWindow& window_;
    std::function<void(const QStringList&)> openPreview_;
    QTimer coalesce_;
    QTimer clock_;
    int refreshes_ = 0;
    std::optional<QueueStatus> lastStatus_;
    // The batch's time, held still once it has ended.
    std::optional<Duration> endedElapsed_;
    QPointer<ConfirmDialog> stopDialog_;

    TitleBar* titleBar_;
    ScrollingColumn* body_;
    BatchProgressView* progress_;
    ErrorBanner* errorBanner_;
    ConversionSummaryCard* summary_;
    SectionHeader* filesHeader_;
    TaskRowList* rows_;
    NotesCard* notes_;
    OutputActions* actions_;

    QWidget* bottom_;
    QPushButton* cancel_;
    QWidget* finished_;
    QPushButton* retry_;
    QPushButton* view_;
    QPushButton* share_;
    QPushButton* done_;
    QWidget* fileActions_;
    QPushButton* reveal_;
    QPushButton* save_;
};
