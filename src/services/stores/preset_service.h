#pragma once

#include <vector>

#include "models/conversion_preset.h"
#include "services/stores/preferences_store.h"

// Reads and writes the user's presets under "ferrowick.presets.v1", newest first.
class PresetService {
public:
    static inline const QString storeKey = QStringLiteral("ferrowick.presets.v1");

    explicit PresetService(PreferencesStore store) : store_(std::move(store)) {}

    // Never fails: a damaged list reads as empty and the stored text is left alone.
    std::vector<ConversionPreset> load() const;

    // Writes the user presets of the list (built-in ones are never stored).
    bool save(const std::vector<ConversionPreset>& presets) const;

    bool clear() const;

private:
    PreferencesStore store_;
};
