/*
 * Holds the settings of one audio encode as a plain value, copied and compared as a whole.
 */
#pragma once

#include <QString>
#include <optional>

#include "models/audio_quality_preset.h"
#include "utils/json_fields.h"

// How an audio output is encoded.
struct AudioOptions {
    AudioQualityPreset preset = AudioQualityPreset::high;
    std::optional<int> sampleRate;  // Hz; none keeps the source rate
    bool normalizeVolume = false;

    struct Changes {
        std::optional<AudioQualityPreset> preset;
        // Two levels tell "leave the rate alone" (outer empty) from "return to the source rate"
        // (outer set, inner empty).
        std::optional<std::optional<int>> sampleRate;
        std::optional<bool> normalizeVolume;
    };
    AudioOptions copyWith(const Changes& changes) const;

    QString summary() const;
    Json toJson() const;
    static AudioOptions fromJson(const Json& object);

    bool operator==(const AudioOptions&) const = default;
};
