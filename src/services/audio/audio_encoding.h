#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "models/audio_options.h"

// The engine arguments that encode an audio output. Audio conversion and the audio track of
// a video both use them, so the same options give the same sound either way.
namespace AudioEncoding {

// WAV and FLAC keep every sample, so no quality preset applies to them.
bool isLossless(const QString& outputId);

// The preset's bitrate; none for lossless outputs and for the "original" preset.
std::optional<int> effectiveKbps(const QString& outputId, const AudioOptions& options);

// "-c:a" and its settings for the output; raises ConversionException "Audio cannot be
// converted to this format." for anything but the seven audio outputs.
QStringList codecArguments(const QString& outputId, const AudioOptions& options);

// Loudness normalisation and resampling, each only when asked for.
QStringList filterArguments(const AudioOptions& options);

}  // namespace AudioEncoding
