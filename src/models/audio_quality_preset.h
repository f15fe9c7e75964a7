#pragma once

#include <QString>
#include <array>
#include <optional>

// The quality ladder of audio and video outputs. The order is significant: encoders pick
// their settings by position, from low to original.
enum class AudioQualityPreset { low, medium, high, original };

inline constexpr std::array<AudioQualityPreset, 4> allAudioQualityPresets = {
    AudioQualityPreset::low, AudioQualityPreset::medium, AudioQualityPreset::high,
    AudioQualityPreset::original};

QString name(AudioQualityPreset preset);

// "Low", "Medium", "High", "Original".
QString label(AudioQualityPreset preset);

// 96, 160, 256, or none for "original" (keep the source quality).
std::optional<int> audioKbps(AudioQualityPreset preset);

// The position in the ladder: 0 for low … 3 for original.
inline int indexOf(AudioQualityPreset preset) {
    return static_cast<int>(preset);
}
