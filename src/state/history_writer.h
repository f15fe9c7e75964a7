#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "models/history_entry.h"
#include "services/stores/history_service.h"

// Writes the history to its store on a thread of its own. Every file of a batch changes the
// history, and each write ends with the disk confirming it; the UI thread hands over the
// newest list and moves on. Only the newest list matters: after each write the writer rests a
// moment, and a list handed over meanwhile replaces any that is still waiting, so a long batch
// writes a few times a second, not once per file. Writes happen in the order the lists were
// handed over, and the newest one is always written: waiting for the writes or the destructor
// cuts the rest short.
class HistoryWriter {
public:
    static constexpr std::chrono::milliseconds restBetweenWrites{250};

    explicit HistoryWriter(const HistoryService& service);
    ~HistoryWriter();

    HistoryWriter(const HistoryWriter&) = delete;
    HistoryWriter& operator=(const HistoryWriter&) = delete;

    // Queues the list to be stored in place of the current one.
    void save(std::vector<HistoryEntry> entries);
    // Queues the removal of the stored history.
    void clear();

    // Blocks until everything handed over is on disk. False when a write since the last wait
    // failed (the disk is full, the folder cannot be written).
    bool waitUntilWritten();

    // How many writes reached the store so far (removals included).
    int writeCount() const;

private:
    // A list to store, or none to remove the stored history.
    using Snapshot = std::optional<std::vector<HistoryEntry>>;

    void _hand(Snapshot snapshot);
    void _run();

    const HistoryService& service_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Snapshot> waiting_;
    bool writing_ = false;
    bool stopping_ = false;
    int waiters_ = 0;  // callers of waitUntilWritten, who should not wait out a rest
    bool allWritten_ = true;
    int writes_ = 0;
    // Started by the first change: a run that never changes the history starts no thread.
    std::thread thread_;
};
