#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "models/audio_options.h"
#include "services/media_engine/ffmpeg_service.h"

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

// The note when a sample rate the options ask for cannot be encoded as Opus.
QString opusRateNote();

// The rate Opus encodes for a wanted rate: the rate itself where Opus has it, otherwise 48 kHz.
int opusSampleRate(int wanted);

// The filter arguments a conversion to `outputId` runs with, from the options and what the
// source holds: filterArguments(), and on top of it
// - after loudness normalisation (which works at 192 kHz and hands that rate on), resampling
//   back to the source's rate and, for FLAC, its sample depth, so that the output is no larger
//   than the source unless the options ask for it;
// - for Opus, a rate Opus can encode (see opusSampleRate()).
QStringList filterArgumentsFor(const QString& outputId, const AudioOptions& options,
                               const std::optional<AudioStreamInfo>& source);

// Whether the output's container keeps a cover picture: MP3 (ID3 picture frame), M4A (the
// "covr" atom) and FLAC (a picture block). This engine's Ogg muxer cannot write one, and WAV
// and raw AAC have no place for it.
bool holdsCoverArt(const QString& outputId);

// What takes the place of "-vn" when the source has cover art and the output holds it: the
// first sound stream and the picture, the picture copied when it is JPEG or PNG (the formats
// every player shows) and turned into PNG otherwise, marked as the attached picture.
QStringList coverArtArguments(const CoverArt& cover);

// The note when cover art was left out because the output cannot hold it.
QString coverArtDroppedNote(const QString& outputLabel);

// The notes that go with filterArgumentsFor(): opusRateNote() when an asked-for rate was changed.
QStringList rateNotes(const QString& outputId, const AudioOptions& options);

}  // namespace AudioEncoding
