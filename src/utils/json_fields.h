#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "utils/helpers.h"

// The JSON written by the stores keeps its key order, so every record uses ordered_json.
using Json = nlohmann::ordered_json;

// A value of the wrong JSON type where a record expected another (text for a number …).
// Readers raise it; each store decides what a damaged entry falls back to.
class JsonTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Readers of one field of a JSON object. A missing key or null gives the fallback (or none);
// a value of another JSON type raises JsonTypeError.
namespace JsonFields {

inline std::string toStd(const QString& text) {
    return text.toStdString();
}
inline QString toQt(const std::string& text) {
    return QString::fromStdString(text);
}

// Numbers are truncated toward zero and clamped to the range of the result.
int readInt(const Json& object, const char* key, int fallback);
std::optional<int> readOptionalInt(const Json& object, const char* key);
std::optional<qint64> readOptionalInt64(const Json& object, const char* key);
double readDouble(const Json& object, const char* key, double fallback);
bool readBool(const Json& object, const char* key, bool fallback);
std::optional<QString> readOptionalString(const Json& object, const char* key);

// Text looked up by exact value name; an unknown name gives the fallback.
template <typename Enum, typename Values>
Enum readEnum(const Json& object, const char* key, const Values& values, Enum fallback) {
    const auto text = readOptionalString(object, key);
    return Helpers::enumByName<Enum>(values, text).value_or(fallback);
}

// Writes none as null.
template <typename T>
Json optionalToJson(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}
Json optionalToJson(const std::optional<QString>& value);

}  // namespace JsonFields
