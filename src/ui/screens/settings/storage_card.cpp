/*
 * Builds the storage card as a column of rows and keeps its history line current. Each change
 * signal from the history notifier leads to refresh(), which recomputes the whole summary from the
 * notifier's entries. Clearing temporary files runs on the global thread pool and comes back to
 * the card's own thread to finish, with clearing_ marking the time between. The card keeps
 * references to the notifier, the file service and the snack bar host, so these must outlive it.
 */
#include "ui/screens/settings/storage_card.h"

#include <QPointer>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtConcurrent>

#include "services/desktop/file_service.h"
#include "services/stores/history_service.h"
#include "state/history_notifier.h"
#include "ui/theme/material_icons.h"
#include "ui/widgets/list_row.h"
#include "ui/widgets/snack_bar_host.h"
#include "ui/widgets/ui_helpers.h"
#include "utils/helpers.h"

QString StorageCard::historySummary(const std::vector<HistoryEntry>& entries) {
    if (entries.empty()) {
        return tr("No conversions recorded");
    }
    qint64 saved = 0;
    for (const HistoryEntry& entry : entries) {
        // An entry without a resulting size is left out, while a recorded size of zero counts in
        // full. Successes of 1000 to 400 and 200 to 500 bytes give 600 - 300 = 300 saved.
        if (entry.outcome == HistoryOutcome::success && entry.sizeAfter) {
            // Outputs that grew count against the saving.
            saved += entry.sizeBefore - *entry.sizeAfter;
        }
    }
    QString summary = tr("%1 of %2 entries").arg(entries.size()).arg(HistoryService::capacity);
    // A total of zero or below leaves the saving out, so the summary never shows a negative size.
    if (saved > 0) {
        summary += tr(" · %1 saved").arg(Helpers::formatBytes(saved));
    }
    return summary;
}

StorageCard::StorageCard(HistoryNotifier& history, const FileService& files,
                         SnackBarHost& snackBars, QWidget* parent)
    : Card(Tone::low, parent), history_(history), files_(files), snackBars_(snackBars) {
    setObjectName(QStringLiteral("storageCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(0);

    historyRow_ =
        Ui::named(ListRow::withIcon(MaterialIcons::history, tr("History"), QString(), this),
                  QStringLiteral("historySummaryRow"));
    column->addWidget(historyRow_);
    column->addWidget(Ui::divider(this));

    clearTemp_ = Ui::named(
        ListRow::withIcon(MaterialIcons::cleaningServices, tr("Clear temporary files"),
                          tr("Intermediates are removed automatically; this clears anything left "
                             "behind by an interrupted conversion."),
                          this),
        QStringLiteral("clearTempRow"));
    clearTemp_->setClickable(true);
    connect(clearTemp_, &ListRow::clicked, this, &StorageCard::_clearTemporaryFiles);
    column->addWidget(clearTemp_);
    column->addWidget(Ui::divider(this));

    ListRow* openFolder = Ui::named(
        ListRow::withIcon(MaterialIcons::folderOpen, tr("Open output folder"), QString(), this),
        QStringLiteral("openOutputFolderRow"));
    openFolder->setClickable(true);
    connect(openFolder, &ListRow::clicked, this, [this] {
        // Always the application's own folder, whichever output location is chosen.
        files_.revealInFileManager(files_.defaultOutputDirectory());
    });
    column->addWidget(openFolder);

    connect(&history_, &HistoryNotifier::changed, this, &StorageCard::refresh);
    // The history row was made with an empty subtitle, so it is filled once here; the signal only
    // covers later changes.
    refresh();
}

void StorageCard::refresh() {
    historyRow_->setSubtitle(historySummary(history_.entries()));
}

void StorageCard::_clearTemporaryFiles() {
    // The flag needs no lock: it is set here and reset in the continuation, both on the card's
    // thread.
    if (clearing_) {
        return;
    }
    clearing_ = true;
    clearTemp_->setEnabled(false);
    // A folder of large leftovers takes a while to delete; the window stays responsive.
    // The worker gets its own copy of the service: the window may close before it finishes.
    QtConcurrent::run(QThreadPool::globalInstance(), [files = files_] {
        files.clearTempDirectory();
    }).then(this, [this] {
        // Having the card as its context, this part runs on the card's thread and is dropped if
        // the card is destroyed first, so it may use members that the worker must not touch.
        clearing_ = false;
        clearTemp_->setEnabled(true);
        snackBars_.showMessage(tr("Temporary files cleared."));
    });
}
