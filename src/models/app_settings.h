#pragma once

#include <QString>
#include <optional>

#include "models/audio_quality_preset.h"
#include "models/conversion_options.h"
#include "models/media_kind.h"
#include "models/output_location.h"
#include "models/theme_mode.h"
#include "utils/json_fields.h"

// The user's preferences, persisted as one JSON object.
struct AppSettings {
    ThemeMode themeMode = ThemeMode::system;
    int defaultImageQuality = 85;  // the setter keeps it within 1..100
    AudioQualityPreset defaultAudioPreset = AudioQualityPreset::high;
    AudioQualityPreset defaultVideoPreset = AudioQualityPreset::high;
    int defaultPdfDpi = 150;  // the setter keeps it within 36..600
    bool keepMetadata = false;
    OutputLocation outputLocation = OutputLocation::alongsideSource;
    std::optional<QString> customOutputDirectory;
    bool autoOpenAfterConvert = false;
    bool confirmLargeBatches = true;
    bool hapticsEnabled = true;
    // The languages text recognition reads with, Tesseract's names joined by "+"
    // ("eng+deu"); empty means English plus the desktop's language when it is installed.
    QString ocrLanguages;

    // Fields left empty keep their value; the custom folder cannot be cleared this way.
    struct Changes {
        std::optional<ThemeMode> themeMode;
        std::optional<int> defaultImageQuality;
        std::optional<AudioQualityPreset> defaultAudioPreset;
        std::optional<AudioQualityPreset> defaultVideoPreset;
        std::optional<int> defaultPdfDpi;
        std::optional<bool> keepMetadata;
        std::optional<OutputLocation> outputLocation;
        std::optional<QString> customOutputDirectory;
        std::optional<bool> autoOpenAfterConvert;
        std::optional<bool> confirmLargeBatches;
        std::optional<bool> hapticsEnabled;
        std::optional<QString> ocrLanguages;
    };
    AppSettings copyWith(const Changes& changes) const;

    // The user's default option record for files of a kind.
    ConversionOptions optionsFor(MediaKind kind) const;
    ImageOptions imageOptions() const;
    AudioOptions audioOptions() const;
    VideoOptions videoOptions() const;
    DocumentOptions documentOptions() const;

    Json toJson() const;

    // Raises JsonTypeError for a value of the wrong JSON type.
    static AppSettings fromJson(const Json& object);

    bool operator==(const AppSettings&) const = default;
};
