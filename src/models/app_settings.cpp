/*
 * Makes changed copies of the preferences, turns them into the option records that conversions
 * use, and moves them to and from JSON. No method alters the object it is called on: copyWith
 * returns a new value and fromJson builds one from the defaults. optionsFor picks a builder by
 * media kind, and each builder fills in just the fields that have a preference, leaving the rest
 * at the record's own defaults. toJson and fromJson share their key strings, so a key renamed in
 * one has to be renamed in the other.
 */
#include "models/app_settings.h"

#include <algorithm>

using namespace JsonFields;

// Starts from a full copy, so a setting without a line here silently keeps its old value; a new
// field needs an entry in Changes and a line below.
AppSettings AppSettings::copyWith(const Changes& changes) const {
    AppSettings copy = *this;
    copy.themeMode = changes.themeMode.value_or(themeMode);
    copy.defaultImageQuality = changes.defaultImageQuality.value_or(defaultImageQuality);
    copy.defaultAudioPreset = changes.defaultAudioPreset.value_or(defaultAudioPreset);
    copy.defaultVideoPreset = changes.defaultVideoPreset.value_or(defaultVideoPreset);
    copy.defaultPdfDpi = changes.defaultPdfDpi.value_or(defaultPdfDpi);
    copy.keepMetadata = changes.keepMetadata.value_or(keepMetadata);
    copy.outputLocation = changes.outputLocation.value_or(outputLocation);
    // Both sides are optionals, so an unconditional assignment would erase the folder whenever
    // some other setting changed.
    if (changes.customOutputDirectory) {
        copy.customOutputDirectory = changes.customOutputDirectory;
    }
    copy.autoOpenAfterConvert = changes.autoOpenAfterConvert.value_or(autoOpenAfterConvert);
    copy.confirmLargeBatches = changes.confirmLargeBatches.value_or(confirmLargeBatches);
    copy.hapticsEnabled = changes.hapticsEnabled.value_or(hapticsEnabled);
    copy.ocrLanguages = changes.ocrLanguages.value_or(ocrLanguages);
    return copy;
}

// The builders return different types; each converts to ConversionOptions through that class's
// implicit constructors.
ConversionOptions AppSettings::optionsFor(MediaKind kind) const {
    switch (kind) {
        case MediaKind::image:
            return imageOptions();
        case MediaKind::document:
            return documentOptions();
        case MediaKind::audio:
            return audioOptions();
        case MediaKind::video:
            return videoOptions();
    }
    // Reached only by a value that no case handles; image matches the default record of
    // ConversionOptions.
    return imageOptions();
}

ImageOptions AppSettings::imageOptions() const {
    ImageOptions options;
    // fromJson stores the number as read, so the range is enforced again at the point of use: 0
    // becomes 1 and 250 becomes 100.
    options.quality = std::clamp(defaultImageQuality, 1, 100);
    options.keepMetadata = keepMetadata;
    return options;
}

AudioOptions AppSettings::audioOptions() const {
    AudioOptions options;
    options.preset = defaultAudioPreset;
    return options;
}

VideoOptions AppSettings::videoOptions() const {
    VideoOptions options;
    options.preset = defaultVideoPreset;
    return options;
}

DocumentOptions AppSettings::documentOptions() const {
    DocumentOptions options;
    options.dpi = defaultPdfDpi;
    return options;
}

Json AppSettings::toJson() const {
    Json json;
    // Enums are stored by name, not by position, so reordering the enumerators does not change
    // what a saved file means.
    json["themeMode"] = toStd(name(themeMode));
    json["defaultImageQuality"] = defaultImageQuality;
    json["defaultAudioPreset"] = toStd(name(defaultAudioPreset));
    json["defaultVideoPreset"] = toStd(name(defaultVideoPreset));
    json["defaultPdfDpi"] = defaultPdfDpi;
    json["keepMetadata"] = keepMetadata;
    json["outputLocation"] = toStd(name(outputLocation));
    json["customOutputDirectory"] = optionalToJson(customOutputDirectory);
    json["autoOpenAfterConvert"] = autoOpenAfterConvert;
    json["confirmLargeBatches"] = confirmLargeBatches;
    json["hapticsEnabled"] = hapticsEnabled;
    json["ocrLanguages"] = toStd(ocrLanguages);
    return json;
}

AppSettings AppSettings::fromJson(const Json& object) {
    // A default-constructed record supplies the fallbacks, which keeps the default values in one
    // place: the member initialisers in the header.
    const AppSettings defaults;
    AppSettings settings;
    settings.themeMode = readEnum(object, "themeMode", allThemeModes, defaults.themeMode);
    settings.defaultImageQuality =
        readInt(object, "defaultImageQuality", defaults.defaultImageQuality);
    settings.defaultAudioPreset =
        readEnum(object, "defaultAudioPreset", allAudioQualityPresets, defaults.defaultAudioPreset);
    settings.defaultVideoPreset =
        readEnum(object, "defaultVideoPreset", allAudioQualityPresets, defaults.defaultVideoPreset);
    settings.defaultPdfDpi = readInt(object, "defaultPdfDpi", defaults.defaultPdfDpi);
    settings.keepMetadata = readBool(object, "keepMetadata", defaults.keepMetadata);
    settings.outputLocation =
        readEnum(object, "outputLocation", allOutputLocations, defaults.outputLocation);
    // Takes no fallback: a folder that was not stored stays unset.
    settings.customOutputDirectory = readOptionalString(object, "customOutputDirectory");
    settings.autoOpenAfterConvert =
        readBool(object, "autoOpenAfterConvert", defaults.autoOpenAfterConvert);
    settings.confirmLargeBatches =
        readBool(object, "confirmLargeBatches", defaults.confirmLargeBatches);
    settings.hapticsEnabled = readBool(object, "hapticsEnabled", defaults.hapticsEnabled);
    // Added after the first stores were written: missing, or anything but a string, reads as
    // the automatic choice rather than costing the user every other setting.
    const auto languages = object.find("ocrLanguages");
    // The type is tested before get, which would throw on a number or null; in those cases the
    // field keeps its empty initial value.
    if (languages != object.end() && languages->is_string()) {
        settings.ocrLanguages = toQt(languages->get<std::string>());
    }
    return settings;
}
