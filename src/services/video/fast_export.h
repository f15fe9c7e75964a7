#pragma once

#include <QString>

#include "models/video_options.h"

// Fast export trades size for speed: a hardware H.264 encoder when the engine has one (the
// Media Foundation encoder on Windows), otherwise libx264 at its "veryfast" preset. Neither
// is steered by the quality preset, so both get a fixed bitrate by output height.
namespace FastExport {

// The hardware encoder, used only when the engine lists it.
inline const QString hardwareEncoder = QStringLiteral("h264_mf");

// The software stand-in and the preset that makes it fast.
inline const QString softwareEncoder = QStringLiteral("libx264");
inline const QString softwarePreset = QStringLiteral("veryfast");

// The height the fixed ladder is read at: the chosen height in dimensions mode (720 when only
// a width is given), otherwise 720; the source is not probed for it.
int ladderHeight(const VideoOptions& options);

// 8000 kbps from 1080 lines, 5000 from 720, 2500 from 480, 1200 from 360, 800 below.
int videoKbpsForHeight(int height);

inline int videoKbps(const VideoOptions& options) {
    return videoKbpsForHeight(ladderHeight(options));
}

}  // namespace FastExport
