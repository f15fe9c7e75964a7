#pragma once

#include <QObject>
#include <optional>
#include <vector>

#include "models/conversion_preset.h"
#include "services/stores/preset_service.h"

// The user's own presets, newest first, loaded on first use and written back on every change.
class PresetNotifier : public QObject {
    Q_OBJECT

public:
    explicit PresetNotifier(PresetService& service, QObject* parent = nullptr);

    const std::vector<ConversionPreset>& userPresets() const;

    // Stores a copy under a fresh "user.{uuid}" id, first in the list, and returns it.
    ConversionPreset add(const ConversionPreset& preset);

    // Renames to the trimmed name; a blank name changes nothing.
    void rename(const QString& id, const QString& name);

    void remove(const QString& id);
    void clear();

    // The built-in presets of a kind followed by the user's, newest first.
    std::vector<ConversionPreset> presetsForFamily(std::optional<MediaKind> kind) const;

    // A built-in or user preset by id.
    std::optional<ConversionPreset> findById(const QString& id) const;

Q_SIGNALS:
    void changed();

private:
    void _persist(std::vector<ConversionPreset> presets);

    PresetService& service_;
    mutable std::optional<std::vector<ConversionPreset>> value_;
};
