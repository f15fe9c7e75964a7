/*
 * Describes, copies and stores presets, and holds the table of built-in ones. User presets pass
 * through toJson and fromJson, where an entry that cannot be used becomes none instead of a
 * partial preset. Built-in presets are assembled by the small helpers in the inner namespace and
 * live in one list, which forFamily filters. Format ids are looked up in FormatRegistry when
 * needed; a preset stores only the id.
 */
#include "models/conversion_preset.h"

#include "models/format_registry.h"

using namespace JsonFields;

namespace {

// Shared by description and suggestName, so a suggested name reads the same as the description of
// a preset with the same options and format.
QString describe(const ConversionOptions& options, const FormatSpec* format) {
    const QString summary = options.summary();
    return format ? format->label + QStringLiteral(" · ") + summary : summary;
}

}  // namespace

const FormatSpec* ConversionPreset::format() const {
    return outputFormatId ? FormatRegistry::spec(*outputFormatId) : nullptr;
}

QString ConversionPreset::description() const {
    return describe(options, format());
}

QString ConversionPreset::suggestName(const ConversionOptions& options,
                                      const std::optional<QString>& formatId) {
    // An id the registry does not know is treated like no id: the name is then the options summary
    // alone.
    return describe(options, formatId ? FormatRegistry::spec(*formatId) : nullptr);
}

// Family, format and options have no entry in Changes and carry over as they are.
ConversionPreset ConversionPreset::copyWith(const Changes& changes) const {
    ConversionPreset copy = *this;
    copy.id = changes.id.value_or(id);
    copy.name = changes.name.value_or(name);
    copy.builtIn = changes.builtIn.value_or(builtIn);
    return copy;
}

Json ConversionPreset::toJson() const {
    Json json;
    json["id"] = toStd(id);
    json["name"] = toStd(name);
    // The leading :: is needed because the member called name hides the free function that names a
    // MediaKind.
    json["family"] = toStd(::name(family));
    json["outputFormatId"] = optionalToJson(outputFormatId);
    json["options"] = options.toJson();
    return json;
}

std::optional<ConversionPreset> ConversionPreset::fromJson(const Json& object) {
    const auto id = readOptionalString(object, "id");
    const auto name = readOptionalString(object, "name");
    const auto family =
        Helpers::enumByName<MediaKind>(allMediaKinds, readOptionalString(object, "family"));
    const auto options = object.find("options");
    // The options must be an object before ConversionOptions::fromJson sees them; an array or
    // string there drops the entry.
    if (!id || !name || !family || options == object.end() || !options->is_object()) {
        return std::nullopt;
    }
    const auto outputFormatId = readOptionalString(object, "outputFormatId");
    // A missing format is accepted, since a preset may have none; only an id that is present but
    // unknown rejects the entry.
    if (outputFormatId && FormatRegistry::spec(*outputFormatId) == nullptr) {
        return std::nullopt;
    }
    // builtIn is set to false whatever the JSON holds, so a stored entry cannot pass for a
    // built-in one.
    return ConversionPreset{
        *id, *name, *family, outputFormatId, ConversionOptions::fromJson(*options), false};
}

namespace BuiltInPresets {

namespace {

// The values follow the member order of ConversionPreset, and the last one marks the preset as
// built in; reordering the struct's members means reordering these.
ConversionPreset preset(const char* id, const char* name, MediaKind family, const char* format,
                        ConversionOptions options) {
    return {QString::fromLatin1(id),     QString::fromUtf8(name), family,
            QString::fromLatin1(format), std::move(options),      true};
}

// Sets the width alone and leaves the height at the record's default.
ImageOptions imageWidth(int quality, int width) {
    return ImageOptions{}.copyWith(
        {.quality = quality, .resizeMode = ResizeMode::dimensions, .width = width});
}

// Fixes the height alone; without a target, none is passed on as the size.
VideoOptions videoHeight(AudioQualityPreset quality, int height,
                         std::optional<qint64> target = std::nullopt) {
    return VideoOptions{}.copyWith({.preset = quality,
                                    .resizeMode = ResizeMode::dimensions,
                                    .height = height,
                                    .targetSizeBytes = target});
}

// Passing none as the rate sets the outer optional of the change, so it explicitly selects the
// source rate.
AudioOptions audio(AudioQualityPreset quality, std::optional<int> sampleRate, bool normalize) {
    return AudioOptions{}.copyWith(
        {.preset = quality, .sampleRate = sampleRate, .normalizeVolume = normalize});
}

DocumentOptions pageImages(int dpi) {
    return DocumentOptions{}.copyWith({.dpi = dpi});
}

}  // namespace

// The list is built on the first call and lives until the program ends, so references to its
// entries stay valid.
const std::vector<ConversionPreset>& all() {
    using K = MediaKind;
    using Q = AudioQualityPreset;
    // The family is the kind of the input, not of the output: the document presets turn pages into
    // jpg. The 25 MB target is 25 × 1024 × 1024 = 26,214,400 bytes.
    static const std::vector<ConversionPreset> presets = {
        preset("builtin.image.web", "Web Ready Image", K::image, "webp", imageWidth(80, 1600)),
        preset("builtin.image.email", "Email-friendly Image", K::image, "jpg",
               imageWidth(70, 1280)),
        preset("builtin.image.print", "Print-quality Image", K::image, "png",
               ImageOptions{}.copyWith({.quality = 100})),
        preset("builtin.video.discord", "Discord-friendly Video (25 MB target)", K::video, "mp4",
               videoHeight(Q::medium, 720, 25LL * 1024 * 1024)),
        preset("builtin.video.web", "Web Video (720p)", K::video, "mp4",
               videoHeight(Q::medium, 720)),
        preset("builtin.video.small", "Small Video (480p)", K::video, "mp4",
               videoHeight(Q::low, 480)),
        preset("builtin.audio.loudness", "Loudness Normalized Audio", K::audio, "mp3",
               audio(Q::high, 44100, true)),
        preset("builtin.audio.podcast", "Podcast Voice", K::audio, "mp3",
               audio(Q::medium, 44100, true)),
        preset("builtin.audio.lossless", "Lossless Archive", K::audio, "flac",
               audio(Q::original, std::nullopt, false)),
        preset("builtin.document.print", "PDF Pages for Print", K::document, "jpg",
               pageImages(300)),
        preset("builtin.document.web", "PDF Pages for Web", K::document, "jpg", pageImages(96)),
    };
    return presets;
}

// Returns copies, so a caller may change the result without touching the shared list.
std::vector<ConversionPreset> forFamily(std::optional<MediaKind> kind) {
    std::vector<ConversionPreset> result;
    if (!kind) {
        return result;
    }
    for (const auto& preset : all()) {
        if (preset.family == *kind) {
            result.push_back(preset);
        }
    }
    return result;
}

}  // namespace BuiltInPresets
