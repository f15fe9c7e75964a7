/*
 * Converts between stored text and JSON for the stores, answering none for text that does not
 * parse.
 */
#include "services/stores/stored_json.h"

namespace StoredJson {

std::optional<Json> read(const PreferencesStore& store, const QString& key) {
    const auto text = store.read(key);
    if (!text || text->isEmpty()) {
        return std::nullopt;
    }
    // With exceptions off, a syntax error yields a discarded value, which must not reach callers
    // as data.
    Json json = Json::parse(text->toStdString(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) {
        return std::nullopt;
    }
    return json;
}

bool write(const PreferencesStore& store, const QString& key, const Json& json) {
    return store.write(key, QString::fromStdString(json.dump()));
}

}  // namespace StoredJson
