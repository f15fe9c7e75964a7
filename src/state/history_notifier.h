#pragma once

#include <QObject>
#include <optional>
#include <vector>

#include "models/history_entry.h"
#include "services/stores/history_service.h"
#include "state/history_writer.h"

// The recent history, newest first, at most 20 entries. A change shows at once; the store is
// written in full behind it, off the UI thread (see HistoryWriter), and the last change is on
// disk by the time the holder goes.
class HistoryNotifier : public QObject {
    Q_OBJECT

public:
    explicit HistoryNotifier(HistoryService& service, QObject* parent = nullptr);

    const std::vector<HistoryEntry>& entries() const;

    // Puts the entry first and keeps the 20 newest.
    void add(const HistoryEntry& entry);
    void remove(const QString& id);
    void clear();

    // Blocks until every change so far is in the store; false when one could not be written.
    bool waitForWrites();
    // How many times the store was written so far.
    int writeCount() const;

Q_SIGNALS:
    void changed();

private:
    void _persist(std::vector<HistoryEntry> entries);

    HistoryService& service_;
    mutable std::optional<std::vector<HistoryEntry>> value_;
    HistoryWriter writer_;
};
