/*
 * Turns ended conversion tasks into history entries and keeps the list as a JSON array in the
 * preferences store. Building an entry stores nothing: it has to be put at the front of the list
 * given to save, because the cut falls on the tail.
 */
#include "services/stores/history_service.h"

#include <chrono>

#include "services/stores/stored_json.h"

std::vector<HistoryEntry> HistoryService::load() const {
    return StoredJson::readList<HistoryEntry>(store_, storeKey, &HistoryEntry::fromJson);
}

bool HistoryService::save(const std::vector<HistoryEntry>& entries) const {
    Json array = Json::array();
    // With 25 entries, indexes 0 to 19 are written and the last five dropped; a shorter list stops
    // at its own size.
    for (std::size_t i = 0; i < entries.size() && i < static_cast<std::size_t>(capacity); ++i) {
        array.push_back(entries[i].toJson());
    }
    return StoredJson::write(store_, storeKey, array);
}

bool HistoryService::clear() const {
    return store_.remove(storeKey);
}

HistoryEntry HistoryService::fromTask(const ConversionTask& task,
                                      const std::optional<ConversionResult>& result) {
    HistoryEntry entry;
    entry.id = task.id;
    entry.inputName = task.input.name;
    entry.inputFormatId = task.input.formatId();
    entry.outputFormatId = task.outputFormatId;
    entry.outputKind = task.input.kind;
    // The time is that of this call, not one taken from the task, so a late call dates the entry
    // late.
    entry.timestamp = QDateTime::currentDateTime();
    entry.sizeBefore = task.input.sizeBytes;
    // Every status other than completed is recorded as failed.
    entry.outcome =
        task.status == TaskStatus::completed ? HistoryOutcome::success : HistoryOutcome::failed;
    entry.outputPath = task.outputPath;
    // The result's figures win when there is one; otherwise those the task carries stand in.
    if (result) {
        entry.sizeAfter = result->outputBytes;
        entry.outputFileCount = static_cast<int>(result->outputPaths.size());
    } else {
        entry.sizeAfter = task.outputSizeBytes;
        entry.outputFileCount = task.outputFileCount;
    }
    if (task.elapsed) {
        entry.elapsedMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(*task.elapsed).count();
    }
    entry.errorMessage = task.errorMessage;
    return entry;
}
