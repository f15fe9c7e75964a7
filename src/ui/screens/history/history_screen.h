#pragma once

#include <QMultiHash>
#include <QTimer>
#include <optional>

#include "models/history_entry.h"
#include "ui/screens/scrolling_page.h"

class EmptyState;
class HistoryFilterBar;
class HistoryTile;
class MainWindow;
class QToolButton;
class ServiceRegistry;

// The recent conversions and PDF tool runs, newest first, narrowed to one kind by the filter
// bar. An entry opens its output or shares it, and entries can be forgotten one by one or all
// at once; forgetting never touches files. Follows the history live, so a running batch's
// entries appear as they are recorded.
class HistoryScreen : public ScrollingPage {
    Q_OBJECT

public:
    HistoryScreen(ServiceRegistry& registry, MainWindow& window, QWidget* parent = nullptr);

    std::optional<MediaKind> filter() const { return filter_; }

    // The tiles shown, in order.
    QList<HistoryTile*> shownTiles() const;

    // "2m ago" is kept current at least this often.
    static constexpr int timeRefreshMs = 30000;
    // The timer that moves the relative times on.
    QTimer& timeRefresh() { return timeRefresh_; }

private:
    void _refresh();
    void _setFilter(std::optional<MediaKind> kind);
    void _activate(const HistoryEntry& entry);
    void _openActions(const HistoryEntry& entry);
    void _open(const QString& path);
    void _share(const QString& path);
    void _confirmClear();

    ServiceRegistry& registry_;
    MainWindow& window_;
    std::optional<MediaKind> filter_;
    QToolButton* clear_;
    QWidget* filterStrip_;
    HistoryFilterBar* filterBar_;
    EmptyState* noHistory_;
    EmptyState* noneOfKind_;
    QWidget* list_;
    // Kept by entry id (a store edited by hand may repeat one).
    QMultiHash<QString, HistoryTile*> tileById_;
    QTimer timeRefresh_;
};
