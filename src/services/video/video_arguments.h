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

// What the encoder needs to know about the frames beyond the options.
struct FrameLimits {
    // The output frame's width in pixels, which sets how VP9 splits a frame into tiles that
    // are encoded in parallel; 0 when unknown.
    int width = 0;
    // The source's own video bitrate, when the output's frames are no larger and no more
    // frequent than the source's: spending more bits than the source had only makes the file
    // bigger, never better. None when the output may spend more.
    std::optional<int> sourceKbps;

    bool operator==(const FrameLimits&) const = default;
};

// The H.264 video bitrate: the fixed ladder for fast export, else the size target's bitrate,
// else the quality ladder at the output height; without a target, never above the source's
// bitrate unless the preset is "original" (shown as "Max").
int h264Kbps(const H264Encoder& encoder, const VideoOptions& options, int outputHeight,
             const std::optional<VideoBitrateChoice>& target, const FrameLimits& limits = {});

// VP9's constant quality (capped by the H.264 bitrate of the same size and preset): 34 when a size
// target could not be turned into a bitrate, otherwise 40, 34, 29 or 24 from low to original.
int webmCrf(const VideoOptions& options, const std::optional<VideoBitrateChoice>& target);

// Whether a VP9 encode is one pass at constant quality or the two passes of a size target.
enum class Vp9Passes { one, two };

// libvpx-vp9 at its default speed takes many times longer than H.264 for the same clip. These
// settings bring it within 2x of the H.264 time at a similar picture quality: one pass takes the
// "realtime" deadline at speed 4, two passes the "good" deadline (whose rate control hits a
// size) at its fastest speed; rows and tiles are encoded in parallel, one thread per core.
QStringList vp9SpeedArguments(int frameWidth, Vp9Passes passes);

// log2 of VP9's tile columns for a frame width: tiles are at least 256 pixels wide.
int vp9TileColumns(int frameWidth);

// The encoder threads: one per core, at most 16 (libvpx's limit).
int encoderThreads();

// The video encoder's settings alone: codec, rate control, pixel format, speed. A first pass
// of a two-pass encode runs with these and no sound or container.
QStringList videoCodecArguments(const QString& outputId, const H264Encoder& encoder,
                                const VideoOptions& options, int outputHeight,
                                const std::optional<VideoBitrateChoice>& target,
                                const FrameLimits& limits = {});

// "-vf" with the frame rate and the scale filter; empty when neither applies.
QStringList videoFilterArguments(const VideoOptions& options);

// Codec, rate control and container settings of an MP4, MOV or WebM output, then "-vf" with
// the frame rate and the scale filter. Raises ConversionException "Video cannot be converted to
// this format." for other outputs.
QStringList streamArguments(const QString& outputId, const H264Encoder& encoder,
                            const VideoOptions& options, int outputHeight,
                            const std::optional<VideoBitrateChoice>& target,
                            const FrameLimits& limits = {});

// The engine arguments of pass 1 or 2 of a two-pass encode whose statistics go to files named
// after `logPrefix`.
QStringList passArguments(int pass, const QString& logPrefix);

// Where a first pass writes: nowhere. It only gathers statistics, so it carries no sound.
QStringList firstPassOutput();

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
