/*
 * Checks a typed option record around the ordinary tolerant reading. The kind is settled first,
 * since it decides which fields are examined; enumeration names are checked on the raw record,
 * then `ConversionOptions::fromJson` reads it, and sizes are checked on the result. The first
 * problem found is thrown, so a caller gets either complete options or one message.
 */
#include "models/strict_options_reader.h"

#include <QStringList>

#include "models/audio_quality_preset.h"
#include "models/resize_mode.h"

namespace {

// The enumeration's type selects the `name` overload. `allResizeModes` gives "none, dimensions,
// percent", in array order.
template <typename Values>
QString namesOf(const Values& values) {
    QStringList names;
    for (const auto value : values) {
        names.append(name(value));
    }
    return names.join(QStringLiteral(", "));
}

// An enumeration field, when present, must name one of its values exactly.
template <typename Values>
void checkEnum(const Json& record, const char* key, const Values& values) {
    const std::optional<QString> given = JsonFields::readOptionalString(record, key);
    if (given && !Helpers::enumByName<typename Values::value_type>(values, given)) {
        throw StrictOptionsReader::Invalid(QStringLiteral("unknown %1 \"%2\": use one of %3")
                                               .arg(QLatin1String(key), *given, namesOf(values)));
    }
}

// Takes the finished comparison, so optional sizes and the percent share one message.
void checkPositive(bool positive, const char* key) {
    if (!positive) {
        throw StrictOptionsReader::Invalid(
            QStringLiteral("%1 must be greater than 0").arg(QLatin1String(key)));
    }
}

// Width, height and percent as the record holds them once read (a width of 0.5 reads as 0).
template <typename Options>
void checkSizes(const Options& options) {
    // An absent size passes, and the test before `||` keeps an empty optional from being
    // dereferenced.
    checkPositive(!options.width || *options.width > 0, "width");
    checkPositive(!options.height || *options.height > 0, "height");
    checkPositive(options.percent > 0, "percent");
}

}  // namespace

ConversionOptions StrictOptionsReader::read(const Json& record) {
    if (!record.is_object()) {
        throw Invalid(QStringLiteral("the option record must be a JSON object"));
    }
    const std::optional<QString> kindName = JsonFields::readOptionalString(record, "kind");
    const QString kinds = namesOf(allMediaKinds);
    if (!kindName) {
        throw Invalid(QStringLiteral("\"kind\" is missing: use one of %1").arg(kinds));
    }
    const std::optional<MediaKind> kind = Helpers::enumByName<MediaKind>(allMediaKinds, kindName);
    if (!kind) {
        throw Invalid(QStringLiteral("unknown kind \"%1\": use one of %2").arg(*kindName, kinds));
    }
    // Must come before `fromJson`, which may replace an unknown name with a default and so hide
    // the slip. Other kinds skip this check, even if the field is present.
    if (*kind == MediaKind::image || *kind == MediaKind::video) {
        checkEnum(record, "resizeMode", allResizeModes);
    }
    if (*kind == MediaKind::audio || *kind == MediaKind::video) {
        checkEnum(record, "preset", allAudioQualityPresets);
    }
    const ConversionOptions options = ConversionOptions::fromJson(record);
    // `as` yields a pointer that is null for another kind, so options that are neither image nor
    // video pass without a size check.
    if (const auto* image = options.as<ImageOptions>()) {
        checkSizes(*image);
    } else if (const auto* video = options.as<VideoOptions>()) {
        checkSizes(*video);
    }
    return options;
}
