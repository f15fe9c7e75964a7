#pragma once

#include <QString>
#include <QStringList>

// What the media engine is told to write a picture: codec, quality and muxer options per
// output format.
namespace ImageFfmpegArguments {

// The MJPEG quantiser scale for a quality of 1..100: 100 → 2, 85 → 6, 1 → 31.
int jpegScale(int quality);

// The AV1 constant-rate factor for a quality of 1..100: 100 → 8, 85 → 16, 1 → 63.
int avifCrf(int quality);

// The codec arguments for an output format. Raises UnsupportedFormatException "The
// conversion engine cannot write this format." for a format the engine does not write here.
QStringList codecArguments(const QString& outputId, int quality);

// Codec arguments that keep every frame of an animated source: "webp" or "gif"; any other
// output raises UnsupportedFormatException.
QStringList animationArguments(const QString& outputId, int quality);

// Arguments that make the engine write exactly one picture to exactly the given name: the
// first frame only, and for the formats written by the image-sequence muxer, no "%d"
// expansion of the file name.
QStringList singlePictureArguments(const QString& outputId);

}  // namespace ImageFfmpegArguments
