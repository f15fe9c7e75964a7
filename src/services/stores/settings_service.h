#pragma once

#include "models/app_settings.h"
#include "services/stores/preferences_store.h"

// Reads and writes the settings under "ferrowick.settings.v1".
class SettingsService {
public:
    static inline const QString storeKey = QStringLiteral("ferrowick.settings.v1");

    explicit SettingsService(PreferencesStore store) : store_(std::move(store)) {}

    // Never fails: anything missing, malformed or wrongly typed reads as the defaults, and
    // the stored text is left alone.
    AppSettings load() const;

    // False when the store could not be written.
    bool save(const AppSettings& settings) const;

private:
    PreferencesStore store_;
};
