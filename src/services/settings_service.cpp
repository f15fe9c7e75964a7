#include "services/settings_service.h"

AppSettings SettingsService::load() const {
    const auto text = store_.read(storeKey);
    if (!text || text->isEmpty()) {
        return {};
    }
    try {
        const Json json = Json::parse(text->toStdString());
        if (!json.is_object()) {
            return {};
        }
        return AppSettings::fromJson(json);
    } catch (const std::exception&) {
        // Malformed JSON or a wrongly typed value: the whole record falls back.
        return {};
    }
}

bool SettingsService::save(const AppSettings& settings) const {
    return store_.write(storeKey, QString::fromStdString(settings.toJson().dump()));
}
