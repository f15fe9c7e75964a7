#pragma once

#include <QSize>
#include <QString>
#include <optional>

class FfmpegService;

// The size of a picture as people see it: read in-process from the file's header, with the
// stored EXIF orientation applied, so that a portrait phone photo stored sideways measures as
// portrait. No child process and no decoding of pixels; safe to call from any thread.
namespace ImageProbe {

// (width, height) of the upright picture. Only when no trusted decoder reads the file is the
// media engine asked (when one is given); none when neither can tell. Never raises.
std::optional<QSize> dimensions(const QString& path, FfmpegService* fallback = nullptr);

}  // namespace ImageProbe
