/*
 * Loads and saves the settings as one JSON object, giving default settings when no such object is
 * stored.
 */
#include "services/stores/settings_service.h"

#include "services/stores/stored_json.h"

AppSettings SettingsService::load() const {
    const auto json = StoredJson::read(store_, storeKey);
    // A bare number or an array is valid JSON too, so parsing alone does not prove a record.
    if (!json || !json->is_object()) {
        return {};
    }
    try {
        return AppSettings::fromJson(*json);
    } catch (const JsonTypeError&) {
        return {};  // one wrongly typed value: the whole record falls back
    }
}

bool SettingsService::save(const AppSettings& settings) const {
    return StoredJson::write(store_, storeKey, settings.toJson());
}
