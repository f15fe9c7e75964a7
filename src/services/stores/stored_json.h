#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "services/stores/preferences_store.h"
#include "utils/json_fields.h"

// Reading the JSON the stores keep. Stored text is never trusted: anything that cannot be
// read gives the caller's fallback, and nothing is written back.
namespace StoredJson {

// The parsed value under key; none when absent, empty or not JSON.
std::optional<Json> read(const PreferencesStore& store, const QString& key);

// A stored array of records: elements that are not objects are skipped, as are those the
// reader answers none for; a value of the wrong type anywhere (JsonTypeError) or a stored
// value that is not an array gives an empty list.
template <typename T>
std::vector<T> readList(const PreferencesStore& store, const QString& key,
                        const std::function<std::optional<T>(const Json&)>& readOne) {
    const auto json = read(store, key);
    if (!json || !json->is_array()) {
        return {};
    }
    std::vector<T> list;
    try {
        for (const auto& element : *json) {
            if (!element.is_object()) {
                continue;
            }
            if (auto item = readOne(element)) {
                list.push_back(std::move(*item));
            }
        }
    } catch (const std::exception&) {
        return {};
    }
    return list;
}

bool write(const PreferencesStore& store, const QString& key, const Json& json);

}  // namespace StoredJson
