#include "state/history_notifier.h"

HistoryNotifier::HistoryNotifier(HistoryService& service, QObject* parent)
    : QObject(parent), service_(service) {}

const std::vector<HistoryEntry>& HistoryNotifier::entries() const {
    if (!value_) {
        value_ = service_.load();
    }
    return *value_;
}

bool HistoryNotifier::_persist(std::vector<HistoryEntry> entries) {
    value_ = std::move(entries);
    Q_EMIT changed();
    return service_.save(*value_);
}

bool HistoryNotifier::add(const HistoryEntry& entry) {
    std::vector<HistoryEntry> next = {entry};
    for (const auto& existing : entries()) {
        if (next.size() >= static_cast<std::size_t>(HistoryService::capacity)) {
            break;
        }
        next.push_back(existing);
    }
    return _persist(std::move(next));
}

bool HistoryNotifier::remove(const QString& id) {
    std::vector<HistoryEntry> next = entries();
    std::erase_if(next, [&](const auto& entry) { return entry.id == id; });
    return _persist(std::move(next));
}

bool HistoryNotifier::clear() {
    value_ = std::vector<HistoryEntry>{};
    Q_EMIT changed();
    return service_.clear();
}
