/*
 * Serves the recent history from a cached list, loaded from the store at first use, which each
 * change replaces before it queues the write and sends changed().
 */
#include "state/history_notifier.h"

HistoryNotifier::HistoryNotifier(HistoryService& service, QObject* parent)
    : QObject(parent), service_(service), writer_(service) {}

const std::vector<HistoryEntry>& HistoryNotifier::entries() const {
    if (!value_) {
        value_ = service_.load();
    }
    return *value_;
}

void HistoryNotifier::_persist(std::vector<HistoryEntry> entries) {
    value_ = std::move(entries);
    writer_.save(*value_);
    Q_EMIT changed();
}

void HistoryNotifier::add(const HistoryEntry& entry) {
    std::vector<HistoryEntry> next = {entry};
    for (const auto& existing : entries()) {
        // The new entry already counts here, so at a capacity of 20 at most 19 older ones follow
        // it.
        if (next.size() >= static_cast<std::size_t>(HistoryService::capacity)) {
            break;
        }
        next.push_back(existing);
    }
    _persist(std::move(next));
}

void HistoryNotifier::remove(const QString& id) {
    std::vector<HistoryEntry> next = entries();
    std::erase_if(next, [&](const auto& entry) { return entry.id == id; });
    _persist(std::move(next));
}

void HistoryNotifier::clear() {
    // An empty list, not a reset: without a value, entries() would load from the store, where the
    // old history may still be waiting for its removal.
    value_ = std::vector<HistoryEntry>{};
    writer_.clear();
    Q_EMIT changed();
}

bool HistoryNotifier::waitForWrites() {
    return writer_.waitUntilWritten();
}

int HistoryNotifier::writeCount() const {
    return writer_.writeCount();
}
