/*
 * Turns an output id and the audio options into FFmpeg arguments, and into the notes that tell the
 * user what was changed. codecArguments() picks the encoder and its bitrate through
 * effectiveKbps(), while filterArgumentsFor() settles the sample rate and leaves the writing of
 * the filter arguments to filterArguments(). rateNotes() repeats the Opus rate decision, so the
 * two must stay in step. The functions keep no changing state and can be called in any order.
 */
#include "services/audio/audio_encoding.h"

#include <algorithm>

#include "utils/conversion_exception.h"

namespace AudioEncoding {

namespace {

QString kbpsText(int kbps) {
    return QStringLiteral("%1k").arg(kbps);
}

// Vorbis is steered by quality, not bitrate: one step of its 0..10 scale per preset.
QString vorbisQuality(AudioQualityPreset preset) {
    switch (preset) {
        case AudioQualityPreset::low:
            return QStringLiteral("2");
        case AudioQualityPreset::medium:
            return QStringLiteral("5");
        case AudioQualityPreset::high:
            return QStringLiteral("8");
        case AudioQualityPreset::original:
            return QStringLiteral("10");
    }
    // Reached only by a value outside the enum, which is treated like the high preset.
    return QStringLiteral("8");
}

}  // namespace

bool isLossless(const QString& outputId) {
    return outputId == QLatin1String("wav") || outputId == QLatin1String("flac");
}

std::optional<int> effectiveKbps(const QString& outputId, const AudioOptions& options) {
    // The lossless test comes before the preset, so WAV with the low preset still has no bitrate.
    if (isLossless(outputId)) {
        return std::nullopt;
    }
    return audioKbps(options.preset);
}

QStringList codecArguments(const QString& outputId, const AudioOptions& options) {
    const std::optional<int> kbps = effectiveKbps(outputId, options);
    const QString codec = QStringLiteral("-c:a");
    if (outputId == QLatin1String("mp3")) {
        if (!kbps) {
            // The best variable-bitrate quality stands in for "keep the source quality".
            return {codec, QStringLiteral("libmp3lame"), QStringLiteral("-q:a"),
                    QStringLiteral("0")};
        }
        return {codec, QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), kbpsText(*kbps)};
    }
    // Without a bitrate, as with the original preset, AAC is written at 256k. "+faststart" moves
    // the index to the front of the file, so that playback can begin before all of it has arrived.
    if (outputId == QLatin1String("m4a")) {
        return {codec,
                QStringLiteral("aac"),
                QStringLiteral("-b:a"),
                kbpsText(kbps.value_or(256)),
                QStringLiteral("-movflags"),
                QStringLiteral("+faststart")};
    }
    // The same encoder as M4A, but "-f adts" asks for a bare stream of AAC frames instead of an
    // MP4 container.
    if (outputId == QLatin1String("aac")) {
        return {codec,
                QStringLiteral("aac"),
                QStringLiteral("-b:a"),
                kbpsText(kbps.value_or(256)),
                QStringLiteral("-f"),
                QStringLiteral("adts")};
    }
    if (outputId == QLatin1String("wav")) {
        return {codec, QStringLiteral("pcm_s16le")};
    }
    // The FLAC level trades encoding time for file size and leaves the sound unchanged.
    if (outputId == QLatin1String("flac")) {
        return {codec, QStringLiteral("flac"), QStringLiteral("-compression_level"),
                QStringLiteral("5")};
    }
    if (outputId == QLatin1String("ogg")) {
        return {codec, QStringLiteral("libvorbis"), QStringLiteral("-q:a"),
                vorbisQuality(options.preset)};
    }
    // Opus accepts 6 to 510 kbit/s. The fallback is applied before the clamp, so a missing bitrate
    // gives 192k.
    if (outputId == QLatin1String("opus")) {
        return {codec, QStringLiteral("libopus"), QStringLiteral("-b:a"),
                kbpsText(std::clamp(kbps.value_or(192), 6, 510))};
    }
    throw ConversionException(QStringLiteral("Audio cannot be converted to this format."));
}

QStringList filterArguments(const AudioOptions& options) {
    QStringList arguments;
    if (options.normalizeVolume) {
        // EBU R128: -16 LUFS integrated, -1.5 dBTP true peak, loudness range 11.
        arguments << QStringLiteral("-af") << QStringLiteral("loudnorm=I=-16:TP=-1.5:LRA=11");
    }
    if (options.sampleRate) {
        arguments << QStringLiteral("-ar") << QString::number(*options.sampleRate);
    }
    return arguments;
}

QString opusRateNote() {
    return QStringLiteral("Opus always uses 48 kHz, so the sample rate was set to 48 kHz.");
}

int opusSampleRate(int wanted) {
    // No nearest rate is sought: 24000 stays as it is, while 44100 and 22050 both become 48000.
    static const QList<int> opusRates = {48000, 24000, 16000, 12000, 8000};
    return opusRates.contains(wanted) ? wanted : 48000;
}

QStringList filterArgumentsFor(const QString& outputId, const AudioOptions& options,
                               const std::optional<AudioStreamInfo>& source) {
    const bool opus = outputId == QLatin1String("opus");
    std::optional<int> rate = options.sampleRate;
    // A rate is filled in only for normalisation, and an asked-for rate wins. A 44100 Hz source
    // normalised to MP3 gets "-ar 44100", to Opus 48000; if the source could not be probed, MP3
    // gets no "-ar" at all.
    if (!rate && options.normalizeVolume) {
        // Opus is always decoded at 48 kHz, whatever rate it was made from.
        rate = opus ? std::optional<int>(48000)
                    : (source ? std::optional<int>(source->sampleRate) : std::nullopt);
    }
    if (rate && opus) {
        rate = opusSampleRate(*rate);
    }

    QStringList arguments = filterArguments(options.copyWith({.sampleRate = rate}));
    // Matching by prefix also catches the planar forms: "s16p" and "u8p" give s16, while "s32" or
    // "fltp" gives s32. Without normalisation the sample format is left to the engine.
    if (options.normalizeVolume && outputId == QLatin1String("flac") && source &&
        !source->sampleFormat.isEmpty()) {
        // The filter works in floating point, and FLAC would otherwise take its 32-bit form.
        const bool sixteenBitsOrLess = source->sampleFormat.startsWith(QLatin1String("s16")) ||
                                       source->sampleFormat.startsWith(QLatin1String("u8"));
        arguments << QStringLiteral("-sample_fmt")
                  << (sixteenBitsOrLess ? QStringLiteral("s16") : QStringLiteral("s32"));
    }
    return arguments;
}

bool holdsCoverArt(const QString& outputId) {
    return outputId == QLatin1String("mp3") || outputId == QLatin1String("m4a") ||
           outputId == QLatin1String("flac");
}

QStringList coverArtArguments(const CoverArt& cover) {
    const bool playersShowIt =
        cover.codec == QLatin1String("mjpeg") || cover.codec == QLatin1String("png");
    // One "-map" turns off FFmpeg's own choice of streams, so the sound has to be mapped along
    // with the picture. The picture goes by its index in the whole input: stream 1 becomes "0:1".
    return {QStringLiteral("-map"),
            QStringLiteral("0:a:0"),
            QStringLiteral("-map"),
            QStringLiteral("0:%1").arg(cover.streamIndex),
            QStringLiteral("-c:v"),
            playersShowIt ? QStringLiteral("copy") : QStringLiteral("png"),
            QStringLiteral("-disposition:v:0"),
            QStringLiteral("attached_pic")};
}

QString coverArtDroppedNote(const QString& outputLabel) {
    return QStringLiteral("%1 files cannot hold cover art, so the cover art was left out.")
        .arg(outputLabel);
}

QStringList rateNotes(const QString& outputId, const AudioOptions& options) {
    // Only a rate the user chose can cause the note: 44100 does, 48000 does not, and the 48000
    // that normalisation fills in goes unmentioned.
    if (outputId == QLatin1String("opus") && options.sampleRate &&
        opusSampleRate(*options.sampleRate) != *options.sampleRate) {
        return {opusRateNote()};
    }
    return {};
}

}  // namespace AudioEncoding
