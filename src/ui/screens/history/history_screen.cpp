#include "ui/screens/history/history_screen.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>

#include "state/service_registry.h"
#include "ui/screens/history/history_filter_bar.h"
#include "ui/screens/history/history_tile.h"
#include "ui/screens/main_window.h"
#include "ui/screens/title_bar.h"
#include "ui/theme/material_icons.h"
#include "ui/widgets/bottom_sheet.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/glyph_icon.h"
#include "ui/widgets/list_row.h"
#include "ui/widgets/ui_helpers.h"

namespace {

// An empty state takes most of the free height, so it sits a little above the middle.
constexpr int emptyStateStretch = 3;

ListRow* sheetRow(char16_t glyph, const QString& title, const QString& subtitle,
                  const QString& objectName, QWidget* parent) {
    auto* row = Ui::named(ListRow::withIcon(glyph, title, subtitle, parent), objectName);
    row->setPadding(24, 12);
    row->setClickable(true);
    return row;
}

}  // namespace

HistoryScreen::HistoryScreen(ServiceRegistry& registry, MainWindow& window, QWidget* parent)
    : ScrollingPage(tr("History"), window.navigation(), parent),
      registry_(registry),
      window_(window) {
    setObjectName(QStringLiteral("historyScreen"));
    clear_ = Ui::named(Ui::iconButton(MaterialIcons::deleteIcon, tr("Clear history"), false, this),
                       QStringLiteral("clearHistory"));
    connect(clear_, &QToolButton::clicked, this, &HistoryScreen::_confirmClear);
    titleBar()->addTrailing(clear_);

    // The filter stays in place while the list scrolls under it.
    filterStrip_ = new QWidget(this);
    auto* strip = new QVBoxLayout(filterStrip_);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    auto* centring = new QHBoxLayout;
    centring->setContentsMargins(AppTheme::pagePadding, 0, AppTheme::pagePadding, 0);
    filterBar_ = new HistoryFilterBar(filterStrip_);
    filterBar_->setMaximumWidth(contentWidth);
    connect(filterBar_, &HistoryFilterBar::filterChosen, this, &HistoryScreen::_setFilter);
    centring->addWidget(filterBar_);
    strip->addLayout(centring);
    strip->addWidget(Ui::divider(filterStrip_));
    addFixed(filterStrip_);

    column()->setContentsMargins(0, 8, 0, 0);
    list_ = Ui::named(new QWidget(this), QStringLiteral("historyList"));
    auto* tiles = new QVBoxLayout(list_);
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(8);
    column()->addWidget(list_);
    noHistory_ = Ui::named(
        new EmptyState(MaterialIcons::history, tr("No conversions yet"),
                       tr("Converted files show up here so you can find them again. History is "
                          "stored on this device and nowhere else."),
                       this),
        QStringLiteral("noHistory"));
    column()->addWidget(noHistory_, emptyStateStretch);
    noneOfKind_ = Ui::named(new EmptyState(MaterialIcons::filterAltOff,
                                           tr("Nothing in this category"), QString(), this),
                            QStringLiteral("nothingInCategory"));
    column()->addWidget(noneOfKind_, emptyStateStretch);
    column()->addStretch(1);

    connect(&registry_.history(), &HistoryNotifier::changed, this, &HistoryScreen::_refresh);
    timeRefresh_.setInterval(timeRefreshMs);
    connect(&timeRefresh_, &QTimer::timeout, this, [this] {
        for (HistoryTile* tile : std::as_const(tileById_)) {
            tile->refreshTime();
        }
    });
    timeRefresh_.start();
    _refresh();
}

QList<HistoryTile*> HistoryScreen::shownTiles() const {
    QList<HistoryTile*> tiles;
    auto* layout = list_->layout();
    for (int i = 0; i < layout->count(); ++i) {
        auto* tile = qobject_cast<HistoryTile*>(layout->itemAt(i)->widget());
        if (tile != nullptr && !tile->isHidden()) {
            tiles.append(tile);
        }
    }
    return tiles;
}

void HistoryScreen::_setFilter(std::optional<MediaKind> kind) {
    filter_ = kind;
    _refresh();
}

void HistoryScreen::_refresh() {
    const std::vector<HistoryEntry>& entries = registry_.history().entries();
    const bool empty = entries.empty();
    clear_->setVisible(!empty);
    filterStrip_->setVisible(!empty);
    noHistory_->setVisible(empty);
    filterBar_->setCounts(HistoryFilterBar::countsFor(entries), filter_);

    // Tiles are kept by entry, so an entry recorded while the list is open does not rebuild
    // the others.
    auto* layout = static_cast<QVBoxLayout*>(list_->layout());
    QMultiHash<QString, HistoryTile*> kept;
    int position = 0;
    int passing = 0;
    for (const HistoryEntry& entry : entries) {
        HistoryTile* tile = nullptr;
        if (auto found = tileById_.find(entry.id); found != tileById_.end()) {
            tile = *found;
            tileById_.erase(found);
            if (!(tile->entry() == entry)) {
                tile->setEntry(entry);
            }
            layout->removeWidget(tile);
        } else {
            tile = new HistoryTile(entry, list_);
            connect(tile, &HistoryTile::activated, this, &HistoryScreen::_activate);
            connect(tile, &HistoryTile::removeRequested, this,
                    [this](const QString& id) { registry_.history().remove(id); });
        }
        layout->insertWidget(position++, tile);
        const bool passes = !filter_ || entry.outputKind == *filter_;
        tile->setVisible(passes);
        passing += passes ? 1 : 0;
        kept.insert(entry.id, tile);
    }
    for (HistoryTile* gone : std::as_const(tileById_)) {
        layout->removeWidget(gone);
        gone->deleteLater();
    }
    tileById_ = kept;
    list_->setVisible(passing > 0);
    noneOfKind_->setVisible(!empty && passing == 0);
}

void HistoryScreen::_activate(const HistoryEntry& entry) {
    if (!entry.outputPath) {
        return;
    }
    if (!registry_.fileService().exists(*entry.outputPath)) {
        window_.snackBars().showMessage(tr("That file is no longer where it was."));
        return;
    }
    _openActions(entry);
}

void HistoryScreen::_openActions(const HistoryEntry& entry) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("historyActions"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(0);
    ListRow* open = sheetRow(MaterialIcons::openInNew, tr("Open"), QString(),
                             QStringLiteral("sheetOpen"), content);
    ListRow* share = sheetRow(MaterialIcons::share, tr("Share"), QString(),
                              QStringLiteral("sheetShare"), content);
    ListRow* remove =
        sheetRow(MaterialIcons::deleteIcon, tr("Remove from history"),
                 tr("The file itself is kept"), QStringLiteral("sheetRemove"), content);
    column->addWidget(open);
    column->addWidget(share);
    column->addWidget(remove);
    BottomSheet* sheet = BottomSheet::open(&window_, content);

    const QString path = *entry.outputPath;
    const QString id = entry.id;
    // Each row closes the sheet before it acts.
    connect(open, &ListRow::clicked, this, [this, sheet, path] {
        sheet->dismiss();
        _open(path);
    });
    connect(share, &ListRow::clicked, this, [this, sheet, path] {
        sheet->dismiss();
        _share(path);
    });
    connect(remove, &ListRow::clicked, this, [this, sheet, id] {
        sheet->dismiss();
        registry_.history().remove(id);
    });
}

void HistoryScreen::_open(const QString& path) {
    // The desktop's opener may take a moment; the window stays responsive, and nothing is
    // shown if the page has closed by the time it answers.
    QtConcurrent::run(QThreadPool::globalInstance(), [share = registry_.shareService(), path] {
        return share.openFile(path);
    }).then(this, [this](OpenOutcome outcome) {
        if (outcome != OpenOutcome::opened) {
            window_.snackBars().showMessage(ShareService::messageFor(outcome));
        }
    });
}

void HistoryScreen::_share(const QString& path) {
    QtConcurrent::run(QThreadPool::globalInstance(), [share = registry_.shareService(), path] {
        return share.shareFiles({path});
    }).then(this, [this](ShareOutcome outcome) {
        if (outcome == ShareOutcome::unavailable) {
            window_.snackBars().showMessage(tr("Sharing is not available on this device."));
        } else if (outcome == ShareOutcome::missing) {
            window_.snackBars().showMessage(ShareService::messageFor(OpenOutcome::missing));
        }
    });
}

void HistoryScreen::_confirmClear() {
    QPointer<HistoryScreen> self(this);
    ConfirmDialog::ask(&window_, tr("Clear history?"),
                       tr("This only removes the list. Converted files on disk are not deleted."),
                       tr("Cancel"), tr("Clear"), [self](bool yes) {
                           if (yes && self) {
                               self->registry_.history().clear();
                           }
                       });
}
