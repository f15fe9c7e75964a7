#pragma once

#include <QObject>
#include <optional>
#include <vector>

#include "models/history_entry.h"
#include "services/stores/history_service.h"

// The recent history, newest first, at most 20 entries; written back in full on each change.
class HistoryNotifier : public QObject {
    Q_OBJECT

public:
    explicit HistoryNotifier(HistoryService& service, QObject* parent = nullptr);

    const std::vector<HistoryEntry>& entries() const;

    // Puts the entry first and keeps the 20 newest; false when the store was not written.
    bool add(const HistoryEntry& entry);
    bool remove(const QString& id);
    bool clear();

Q_SIGNALS:
    void changed();

private:
    bool _persist(std::vector<HistoryEntry> entries);

    HistoryService& service_;
    mutable std::optional<std::vector<HistoryEntry>> value_;
};
