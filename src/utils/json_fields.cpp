/*
 * Reads single fields of JSON records and writes optional text back. Each reader first asks
 * present() for the value, which treats a missing key, a null and a record that is no object
 * alike, and returns the fallback or none for them. It then checks the JSON type before
 * converting, and a mismatch ends in wrongType(), which throws. The integer readers share one
 * template that limits the value to the result type.
 */
#include "utils/json_fields.h"

#include <cmath>
#include <limits>

namespace JsonFields {

namespace {

// The pointer refers into `object`, so it is valid only while that object lives unchanged.
const Json* present(const Json& object, const char* key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return nullptr;
    }
    return &*found;
}

// Being noreturn, it lets the callers go on to convert without a return after the call. A message
// reads like: "width" should be a number, not string.
[[noreturn]] void wrongType(const char* key, const Json& value, const char* wanted) {
    throw JsonTypeError(std::string("\"") + key + "\" should be " + wanted + ", not " +
                        value.type_name());
}

template <typename Int>
Int truncated(const Json& value, const char* key) {
    if (!value.is_number()) {
        wrongType(key, value, "a number");
    }
    if (value.is_number_integer()) {
        // Unsigned values are handled apart because those above the largest signed 64-bit number
        // would turn negative in the signed branch. Read as an int, 5000000000 becomes 2147483647.
        if (value.is_number_unsigned()) {
            const auto number = value.get<unsigned long long>();
            return number > static_cast<unsigned long long>(std::numeric_limits<Int>::max())
                       ? std::numeric_limits<Int>::max()
                       : static_cast<Int>(number);
        }
        const auto number = value.get<long long>();
        return static_cast<Int>(std::clamp<long long>(number, std::numeric_limits<Int>::min(),
                                                      std::numeric_limits<Int>::max()));
    }
    // Truncation drops the fraction toward zero: 3.9 gives 3 and -3.9 gives -3.
    const double number = std::trunc(value.get<double>());
    // Casting a double outside the range of Int is undefined, so the limits are tested first. The
    // largest 64-bit integer rounds up to 2^63 as a double, which is why equality must count as
    // too large.
    if (number >= static_cast<double>(std::numeric_limits<Int>::max())) {
        return std::numeric_limits<Int>::max();
    }
    if (number <= static_cast<double>(std::numeric_limits<Int>::min())) {
        return std::numeric_limits<Int>::min();
    }
    return static_cast<Int>(number);
}

}  // namespace

int readInt(const Json& object, const char* key, int fallback) {
    const Json* value = present(object, key);
    return value ? truncated<int>(*value, key) : fallback;
}

std::optional<int> readOptionalInt(const Json& object, const char* key) {
    const Json* value = present(object, key);
    return value ? std::optional<int>(truncated<int>(*value, key)) : std::nullopt;
}

std::optional<qint64> readOptionalInt64(const Json& object, const char* key) {
    const Json* value = present(object, key);
    return value ? std::optional<qint64>(truncated<qint64>(*value, key)) : std::nullopt;
}

double readDouble(const Json& object, const char* key, double fallback) {
    const Json* value = present(object, key);
    if (!value) {
        return fallback;
    }
    if (!value->is_number()) {
        wrongType(key, *value, "a number");
    }
    return value->get<double>();
}

bool readBool(const Json& object, const char* key, bool fallback) {
    const Json* value = present(object, key);
    if (!value) {
        return fallback;
    }
    // Numbers are not taken for booleans, so 0 and 1 raise the error too.
    if (!value->is_boolean()) {
        wrongType(key, *value, "true or false");
    }
    return value->get<bool>();
}

std::optional<QString> readOptionalString(const Json& object, const char* key) {
    const Json* value = present(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        wrongType(key, *value, "text");
    }
    return toQt(value->get<std::string>());
}

Json optionalToJson(const std::optional<QString>& value) {
    // The JSON library cannot store a QString by itself, so the text goes through UTF-8. The null
    // written for none is read back as none by readOptionalString().
    return value ? Json(toStd(*value)) : Json(nullptr);
}

}  // namespace JsonFields
