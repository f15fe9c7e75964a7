#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "models/audio_quality_preset.h"
#include "models/video_options.h"
#include "services/video/video_bitrate_choice.h"
#include "utils/duration.h"

// The engine arguments of video conversion, as pure functions of the options, so that every
// list can be checked without running the engine.
namespace VideoArguments {

// An H.264 encoder and how it is driven.
struct H264Encoder {
    QString name;
    QStringList extraArguments;  // placed right after "-c:v" {name}
    bool fixedLadder = false;    // fast export: bitrate by height only, whatever the preset

    bool operator==(const H264Encoder&) const = default;
};

// Seconds with exactly three decimals, from whole milliseconds: "12.500".
QString seconds(Duration duration);

// "-ss" {start} when the start is above 0 and "-t" {length} when a length is set. Placed
// before the input, so the engine seeks instead of decoding up to the start.
QStringList trimArguments(const std::optional<VideoOptions::TrimRange>& trim);

// What a height given without a width sizes: the upright picture's shorter side (video
// outputs, so "720p" means the same for portrait and landscape clips), or its height (GIF,
// where the height bounds the frame and so the file size).
enum class HeightSide { shorter, vertical };

// The scale filter that keeps the video's shape; none when the size is left alone.
std::optional<QString> scaleFilter(const VideoOptions& options,
                                   HeightSide heightSide = HeightSide::shorter);

// Software encoding prefers libopenh264 and otherwise uses libx264 with the same rate
// control. Fast export takes the hardware encoder when the engine lists it, otherwise
// libx264 at its veryfast preset; both follow the fixed bitrate ladder.
H264Encoder h264Encoder(const QSet<QString>& encoders, bool usesFastExport);

// "-b:v", "-maxrate" and "-bufsize", all at the same bitrate.
QStringList rateControl(int kbps);

// The H.264 video bitrate: the fixed ladder for fast export, else the size target's bitrate,
// else the quality ladder at the output height.
int h264Kbps(const H264Encoder& encoder, const VideoOptions& options, int outputHeight,
             const std::optional<VideoBitrateChoice>& target);

// VP9's constant quality: 34 when a size target could not be turned into a bitrate,
// otherwise 40, 34, 29 or 24 from low to original.
int webmCrf(const VideoOptions& options, const std::optional<VideoBitrateChoice>& target);

// Codec, rate control and container settings of an MP4, MOV or WebM output, then "-vf" with
// the frame rate and the scale filter. Raises ConversionException "Video cannot be converted to
// this format." for other outputs.
QStringList streamArguments(const QString& outputId, const H264Encoder& encoder,
                            const VideoOptions& options, int outputHeight,
                            const std::optional<VideoBitrateChoice>& target);

// "fps={fps}" (12 unless chosen), then the scale filter when there is one.
QString gifBaseFilters(const VideoOptions& options);

// The palette run's filter graph. Its second, tiny branch only exists so that the engine
// reports progress while the palette is being built.
QString gifPaletteFilter(const VideoOptions& options);

// The encode run's filter graph, which maps every frame onto the palette.
QString gifEncodeFilter(const VideoOptions& options);

// Dithering by preset: none, ordered, or error diffusion for the two best presets.
QString gifDither(AudioQualityPreset preset);

}  // namespace VideoArguments
