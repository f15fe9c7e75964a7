#pragma once

#include <QString>
#include <stdexcept>

#include "models/conversion_options.h"

// Reads an option record that a person typed, as on the command line. The stores read their
// records tolerantly, because a damaged file must never stop the application; a typed record
// is read strictly instead, because a slip that quietly became a default ("Percent" for
// "percent", a width of 0) would give a wrong picture with a success message.
class StrictOptionsReader {
public:
    // What is wrong with a record, in one line naming the field (and the allowed values).
    class Invalid : public std::runtime_error {
    public:
        explicit Invalid(const QString& message)
            : std::runtime_error(message.toStdString()), message_(message) {}
        const QString& message() const { return message_; }

    private:
        QString message_;
    };

    // The record, read by its "kind". Raises Invalid for a record that is not a JSON object, a
    // missing or unknown "kind", an enumeration value that names no value (names are
    // case-sensitive), or a width, height or percent of 0 or less; JsonTypeError for a value
    // of the wrong JSON type.
    static ConversionOptions read(const Json& record);
};
