/*
 * Keeps the user's conversion presets as one JSON array in the preferences store, written whole on
 * each save and rebuilt element by element on load. Absent, empty or malformed text loads as an
 * empty list, so a caller cannot tell these cases from a list saved empty.
 */
#include "services/preset_service.h"

std::vector<ConversionPreset> PresetService::load() const {
    const auto text = store_.read(storeKey);
    if (!text || text->isEmpty()) {
        return {};
    }
    try {
        const Json json = Json::parse(text->toStdString());
        if (!json.is_array()) {
            return {};
        }
        std::vector<ConversionPreset> presets;
        for (const auto& element : json) {
            if (!element.is_object()) {
                // A stray non-object costs only itself; the elements around it still load.
                continue;
            }
            if (auto preset = ConversionPreset::fromJson(element)) {
                presets.push_back(std::move(*preset));
            }
        }
        return presets;
    } catch (const std::exception&) {
        // One wrongly typed value anywhere makes the whole list unreadable.
        return {};
    }
}

bool PresetService::save(const std::vector<ConversionPreset>& presets) const {
    Json array = Json::array();
    for (const auto& preset : presets) {
        // A list holding only built-in presets is stored as an empty array.
        if (!preset.builtIn) {
            array.push_back(preset.toJson());
        }
    }
    return store_.write(storeKey, QString::fromStdString(array.dump()));
}

bool PresetService::clear() const { return store_.remove(storeKey); }
