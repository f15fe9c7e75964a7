#pragma once

#include <QString>
#include <optional>

#include "utils/duration.h"

class FfmpegService;

// A damaged or cut-off media file often decodes without an error: the engine simply stops
// where the data stops and reports success. The only sign is an output shorter than the
// source says it is, so every encode is measured against the span it was asked for.
namespace OutputSpan {

// Whether an output of `written` falls short of `expected` by more than the tolerance: 2 % of
// the expected span or 1 s, whichever is less, but never less than 250 ms, so that the last
// frame or audio packet rounding differently never counts as damage.
bool endsEarly(Duration expected, Duration written);

// Raises UnreadableInputException when the file at `writtenPath` ends early. Nothing is
// checked when the expected span is unknown, or when the output's length cannot be read.
void checkComplete(FfmpegService& ffmpeg, const QString& writtenPath,
                   std::optional<Duration> expected);

}  // namespace OutputSpan
