#include "state/history_writer.h"

HistoryWriter::HistoryWriter(const HistoryService& service) : service_(service) {}

HistoryWriter::~HistoryWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The thread writes what is still waiting before it ends: the last change is never lost.
    if (thread_.joinable()) {
        thread_.join();
    }
}

void HistoryWriter::save(std::vector<HistoryEntry> entries) {
    _hand(Snapshot(std::move(entries)));
}

void HistoryWriter::clear() {
    _hand(std::nullopt);
}

void HistoryWriter::_hand(Snapshot snapshot) {
    {
        std::lock_guard lock(mutex_);
        waiting_ = std::move(snapshot);
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { _run(); });
        }
    }
    wake_.notify_one();
}

bool HistoryWriter::waitUntilWritten() {
    std::unique_lock lock(mutex_);
    ++waiters_;
    wake_.notify_all();
    idle_.wait(lock, [this] { return !waiting_ && !writing_; });
    --waiters_;
    const bool ok = allWritten_;
    allWritten_ = true;
    return ok;
}

int HistoryWriter::writeCount() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

void HistoryWriter::_run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return waiting_ || stopping_; });
        if (!waiting_) {
            return;  // stopping, and nothing left to write
        }
        Snapshot snapshot = std::move(*waiting_);
        waiting_.reset();
        writing_ = true;
        lock.unlock();
        bool ok = false;
        try {
            ok = snapshot ? service_.save(*snapshot) : service_.clear();
        } catch (...) {
            // A history that cannot be written never takes the program down.
        }
        lock.lock();
        writing_ = false;
        ++writes_;
        allWritten_ = allWritten_ && ok;
        if (!waiting_) {
            idle_.notify_all();
        }
        // The changes of a busy batch fold into the next write meanwhile.
        wake_.wait_for(lock, restBetweenWrites, [this] { return stopping_ || waiters_ > 0; });
    }
}
