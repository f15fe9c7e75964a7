/*
 * Maps the user's presets to and from a stored JSON array, leaving the parsing and its fallbacks
 * to StoredJson.
 */
#include "services/stores/preset_service.h"

#include "services/stores/stored_json.h"

std::vector<ConversionPreset> PresetService::load() const {
    return StoredJson::readList<ConversionPreset>(store_, storeKey, &ConversionPreset::fromJson);
}

bool PresetService::save(const std::vector<ConversionPreset>& presets) const {
    Json array = Json::array();
    for (const auto& preset : presets) {
        // A mixed list therefore comes back from load without its built-in presets.
        if (!preset.builtIn) {
            array.push_back(preset.toJson());
        }
    }
    return StoredJson::write(store_, storeKey, array);
}

bool PresetService::clear() const {
    return store_.remove(storeKey);
}
