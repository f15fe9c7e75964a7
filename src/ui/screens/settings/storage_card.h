#pragma once

#include <vector>

#include "models/history_entry.h"
#include "ui/widgets/card.h"

class FileService;
class HistoryNotifier;
class ListRow;
class SnackBarHost;

// What Ferrowick keeps on this device: a summary of the history, clearing the temporary
// files an interrupted conversion left behind, and the default output folder.
class StorageCard : public Card {
    Q_OBJECT

public:
    StorageCard(HistoryNotifier& history, const FileService& files, SnackBarHost& snackBars,
                QWidget* parent = nullptr);

    void refresh();

    // "No conversions recorded", or "{count} of 20 entries", with " · {size} saved" when the
    // successful conversions saved space overall.
    static QString historySummary(const std::vector<HistoryEntry>& entries);

    bool isClearingTemporaryFiles() const { return clearing_; }

private:
    void _clearTemporaryFiles();

    HistoryNotifier& history_;
    const FileService& files_;
    SnackBarHost& snackBars_;
    ListRow* historyRow_;
    ListRow* clearTemp_;
    bool clearing_ = false;
};
