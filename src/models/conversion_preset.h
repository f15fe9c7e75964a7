#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "models/conversion_options.h"
#include "models/format_spec.h"
#include "models/media_kind.h"
#include "utils/json_fields.h"

// A named output format and option record for one kind of input: built in, or saved by the user.
struct ConversionPreset {
    QString id;  // "builtin.…" or "user.…"
    QString name;
    MediaKind family = MediaKind::image;
    std::optional<QString> outputFormatId;  // none leaves the draft's format unchanged
    ConversionOptions options;
    bool builtIn = false;

    // The output format, or nullptr when there is none or it is unknown.
    const FormatSpec* format() const;

    // "{format label} · {options summary}", or just the summary without a format.
    QString description() const;

    static QString suggestName(const ConversionOptions& options,
                               const std::optional<QString>& formatId);

    struct Changes {
        std::optional<QString> id;
        std::optional<QString> name;
        std::optional<bool> builtIn;
    };
    ConversionPreset copyWith(const Changes& changes) const;

    // The stored form of a user preset (builtIn is never written).
    Json toJson() const;

    // None for an entry without id or name, of an unknown family or output format, or
    // without an option object. Raises JsonTypeError for values of the wrong JSON type.
    static std::optional<ConversionPreset> fromJson(const Json& object);

    bool operator==(const ConversionPreset&) const = default;
};

// The presets compiled into the program.
namespace BuiltInPresets {

const std::vector<ConversionPreset>& all();

// The built-in presets of one family, in their fixed order; none when kind is none.
std::vector<ConversionPreset> forFamily(std::optional<MediaKind> kind);

}  // namespace BuiltInPresets
