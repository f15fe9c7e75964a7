/*
 * Copies an audio option record with changes, describes it in one line, and stores it as JSON with
 * the "kind" tag that ConversionOptions::fromJson uses to choose this type.
 */
#include "models/audio_options.h"

#include <QStringList>

using namespace JsonFields;

AudioOptions AudioOptions::copyWith(const Changes& changes) const {
    AudioOptions copy = *this;
    copy.preset = changes.preset.value_or(preset);
    // value_or unwraps only the outer optional, so a change that holds an empty inner one clears a
    // rate of 44100 instead of keeping it.
    copy.sampleRate = changes.sampleRate.value_or(sampleRate);
    copy.normalizeVolume = changes.normalizeVolume.value_or(normalizeVolume);
    return copy;
}

// High at 44100 Hz gives "High · 256 kbps · 44 kHz", as the division is in whole numbers; original
// without a rate gives just "Original".
QString AudioOptions::summary() const {
    QStringList parts = {label(preset)};
    if (const auto kbps = audioKbps(preset)) {
        parts.append(QStringLiteral("%1 kbps").arg(*kbps));
    }
    if (sampleRate) {
        parts.append(QStringLiteral("%1 kHz").arg(*sampleRate / 1000));
    }
    return parts.join(QStringLiteral(" · "));
}

Json AudioOptions::toJson() const {
    Json json;
    json["kind"] = "audio";
    json["preset"] = toStd(name(preset));
    json["sampleRate"] = optionalToJson(sampleRate);
    json["normalizeVolume"] = normalizeVolume;
    return json;
}

AudioOptions AudioOptions::fromJson(const Json& object) {
    const AudioOptions defaults;
    AudioOptions options;
    options.preset = readEnum(object, "preset", allAudioQualityPresets, defaults.preset);
    options.sampleRate = readOptionalInt(object, "sampleRate");
    options.normalizeVolume = readBool(object, "normalizeVolume", defaults.normalizeVolume);
    return options;
}
