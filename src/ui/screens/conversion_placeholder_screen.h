#pragma once

#include <QTimer>
#include <QWidget>

#include "ui/screens/main_window.h"

class ConversionQueueNotifier;
class QLabel;
class QProgressBar;
class QPushButton;
class TitleBar;

// Follows a running batch until the full progress screen exists: the queue's headline, the
// overall percentage, the file being converted, and a way back. Progress reports can arrive
// hundreds of times a second; the page repaints at most about thirty times a second.
class ConversionPlaceholderScreen : public QWidget, public Page {
    Q_OBJECT

public:
    ConversionPlaceholderScreen(ConversionQueueNotifier& queue, NavigationStack& navigation,
                                QWidget* parent = nullptr);

    bool canGoBack() const override;

    // The summary of an ended batch, as the progress screen words it.
    static QString headline(int succeeded, int failed, int cancelled);

    static constexpr int repaintIntervalMs = 33;

    int refreshCount() const { return refreshes_; }
    bool hasPendingRefresh() const { return coalesce_.isActive(); }

private:
    void _scheduleRefresh();
    void _refresh();
    void _close();

    ConversionQueueNotifier& queue_;
    NavigationStack& navigation_;
    QTimer coalesce_;
    int refreshes_ = 0;
    TitleBar* titleBar_;
    QLabel* percent_;
    QLabel* counts_;
    QProgressBar* bar_;
    QLabel* current_;
    QLabel* headline_;
    QPushButton* cancel_;
    QPushButton* done_;
};
