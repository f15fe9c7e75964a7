/*
 * Caches the user's presets in value_ and sends additions, renames and removals through _persist,
 * which replaces the cache, signals and saves. Lookups combine that cache with the built-in
 * presets, which are never written.
 */
#include "state/preset_notifier.h"

#include <QUuid>
#include <algorithm>

PresetNotifier::PresetNotifier(PresetService& service, QObject* parent)
    : QObject(parent), service_(service) {}

const std::vector<ConversionPreset>& PresetNotifier::userPresets() const {
    // An empty list still counts as loaded; only a missing value goes to the service.
    if (!value_) {
        value_ = service_.load();
    }
    return *value_;
}

void PresetNotifier::_persist(std::vector<ConversionPreset> presets) {
    value_ = std::move(presets);
    Q_EMIT changed();
    service_.save(*value_);
}

ConversionPreset PresetNotifier::add(const ConversionPreset& preset) {
    const ConversionPreset copy = preset.copyWith(
        {.id = QStringLiteral("user.") + QUuid::createUuid().toString(QUuid::WithoutBraces),
         .builtIn = false});
    std::vector<ConversionPreset> presets = {copy};
    // Both calls return the same cached vector, so the two iterators belong together.
    presets.insert(presets.end(), userPresets().begin(), userPresets().end());
    _persist(std::move(presets));
    return copy;
}

void PresetNotifier::rename(const QString& id, const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        return;
    }
    std::vector<ConversionPreset> presets = userPresets();
    for (auto& preset : presets) {
        if (preset.id == id) {
            preset = preset.copyWith({.name = trimmed});
        }
    }
    // Saves and signals even when no preset has the id.
    _persist(std::move(presets));
}

void PresetNotifier::remove(const QString& id) {
    std::vector<ConversionPreset> presets = userPresets();
    std::erase_if(presets, [&](const auto& preset) { return preset.id == id; });
    _persist(std::move(presets));
}

void PresetNotifier::clear() {
    // An empty list, not a missing value: a watcher that reads during the signal would otherwise
    // load the old presets, which are cleared from the service only afterwards.
    value_ = std::vector<ConversionPreset>{};
    Q_EMIT changed();
    service_.clear();
}

std::vector<ConversionPreset> PresetNotifier::presetsForFamily(
    std::optional<MediaKind> kind) const {
    std::vector<ConversionPreset> presets = BuiltInPresets::forFamily(kind);
    // Without a kind the user's presets are left out.
    if (!kind) {
        return presets;
    }
    for (const auto& preset : userPresets()) {
        if (preset.family == *kind) {
            presets.push_back(preset);
        }
    }
    return presets;
}

std::optional<ConversionPreset> PresetNotifier::findById(const QString& id) const {
    // Built-in presets are searched first and win if an id occurs in both.
    for (const auto& preset : BuiltInPresets::all()) {
        if (preset.id == id) {
            return preset;
        }
    }
    for (const auto& preset : userPresets()) {
        if (preset.id == id) {
            return preset;
        }
    }
    return std::nullopt;
}
