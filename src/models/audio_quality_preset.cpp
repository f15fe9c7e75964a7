/*
 * Maps each step of the quality ladder to its stored name, its display label and its audio bit
 * rate, without keeping any state.
 */
#include "models/audio_quality_preset.h"

// The toJson methods write these strings into settings and option records, so changing one changes
// the stored form.
QString name(AudioQualityPreset preset) {
    switch (preset) {
        case AudioQualityPreset::low:
            return QStringLiteral("low");
        case AudioQualityPreset::medium:
            return QStringLiteral("medium");
        case AudioQualityPreset::high:
            return QStringLiteral("high");
        case AudioQualityPreset::original:
            return QStringLiteral("original");
    }
    return {};
}

QString label(AudioQualityPreset preset) {
    switch (preset) {
        case AudioQualityPreset::low:
            return QStringLiteral("Low");
        case AudioQualityPreset::medium:
            return QStringLiteral("Medium");
        case AudioQualityPreset::high:
            return QStringLiteral("High");
        case AudioQualityPreset::original:
            return QStringLiteral("Original");
    }
    // Reached only by a value outside the enumeration, such as one made by a cast.
    return {};
}

std::optional<int> audioKbps(AudioQualityPreset preset) {
    switch (preset) {
        case AudioQualityPreset::low:
            return 96;
        case AudioQualityPreset::medium:
            return 160;
        case AudioQualityPreset::high:
            return 256;
        // None rather than zero, so AudioOptions::summary can leave the bit rate out.
        case AudioQualityPreset::original:
            return std::nullopt;
    }
    return std::nullopt;
}
