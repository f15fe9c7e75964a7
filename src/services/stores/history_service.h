#pragma once

#include <optional>
#include <vector>

#include "models/conversion_result.h"
#include "models/conversion_task.h"
#include "models/history_entry.h"
#include "services/stores/preferences_store.h"

// Reads and writes the history under "ferrowick.history.v1", newest first, at most 20.
class HistoryService {
public:
    static inline const QString storeKey = QStringLiteral("ferrowick.history.v1");
    static constexpr int capacity = 20;

    explicit HistoryService(PreferencesStore store) : store_(std::move(store)) {}

    // Never fails: a damaged history reads as empty and the stored text is left alone.
    // Entries missing a required field are skipped. The list is not cut here.
    std::vector<HistoryEntry> load() const;

    // Writes the first 20 entries.
    bool save(const std::vector<HistoryEntry>& entries) const;

    bool clear() const;

    // The entry of an ended conversion task.
    static HistoryEntry fromTask(const ConversionTask& task,
                                 const std::optional<ConversionResult>& result);

private:
    PreferencesStore store_;
};
