#pragma once

#include "services/conversion/converter.h"

class FfmpegService;

// Converts audio files with one engine run each: MP3, WAV, M4A, AAC, FLAC, OGG and Opus.
class AudioConverter : public Converter {
public:
    explicit AudioConverter(FfmpegService& ffmpeg);

    MediaKind kind() const override { return MediaKind::audio; }
    ConversionResult convert(const ConversionRequest& request) override;

private:
    FfmpegService& ffmpeg_;
};
