/*
 * Holds the operations on a video's settings: changed copies, the section to convert, a one-line
 * summary and the JSON form. Each change returns a new value, so calls can be chained without
 * touching the original. Trim points are kept as the user gave them and fitted to the source only
 * in `trimRange`; the summary and the JSON use the unfitted values.
 */
#include "models/video_options.h"

#include <QStringList>

#include "models/image_options.h"
#include "utils/helpers.h"

using namespace JsonFields;

// Where a field is itself optional, the change has two layers: an outer none keeps the old value,
// an inner none clears it. The trim start cannot be changed here and is carried over; `withTrim`
// sets it.
VideoOptions VideoOptions::copyWith(const Changes& changes) const {
    VideoOptions copy = *this;
    copy.preset = changes.preset.value_or(preset);
    copy.resizeMode = changes.resizeMode.value_or(resizeMode);
    if (changes.clearSize) {
        copy.width.reset();
        copy.height.reset();
    }
    // Falls back to the copy, not to this object, so a clearing just done holds. From 1920 x 1080,
    // `clearSize` with a width of 1280 gives 1280 and no height.
    copy.width = changes.width.value_or(copy.width);
    copy.height = changes.height.value_or(copy.height);
    copy.percent = changes.percent.value_or(percent);
    copy.fps = changes.fps.value_or(fps);
    copy.trimEnd = changes.trimEnd.value_or(trimEnd);
    copy.targetSizeBytes = changes.targetSizeBytes.value_or(targetSizeBytes);
    copy.fastExport = changes.fastExport.value_or(fastExport);
    return copy;
}

VideoOptions VideoOptions::withTrim(std::optional<Duration> start,
                                    std::optional<Duration> end) const {
    VideoOptions copy = *this;
    copy.trimStart = start;
    copy.trimEnd = end;
    return copy;
}

VideoOptions VideoOptions::withGifDefaults() const {
    VideoOptions copy = *this;
    if (!copy.fps) {
        copy.fps = 12;
    }
    // A height has no place in mode `none`, so the mode changes too; a mode the user picked is
    // kept.
    if (copy.resizeMode == ResizeMode::none) {
        copy.resizeMode = ResizeMode::dimensions;
    }
    if (!copy.height) {
        copy.height = 480;
    }
    if (!copy.trimEnd) {
        copy.trimEnd = std::chrono::seconds(15);
    }
    return copy;
}

std::optional<VideoOptions::TrimRange> VideoOptions::trimRange(
    std::optional<Duration> sourceDuration) const {
    // Only two missing points mean no trimming. A start alone still gives a range, with no length.
    if (!trimStart && !trimEnd) {
        return std::nullopt;
    }
    Duration start = trimStart.value_or(Duration::zero());
    if (start < Duration::zero()) {
        start = Duration::zero();
    }
    // A start past the end of the source is pulled back to it; an unknown duration sets no upper
    // limit.
    if (sourceDuration && *sourceDuration < start) {
        start = *sourceDuration;
    }
    std::optional<Duration> end = trimEnd;
    if (end && sourceDuration && *sourceDuration < *end) {
        end = *sourceDuration;
    }
    TrimRange range{start, std::nullopt};
    if (end) {
        // Measured from the adjusted start: in a 60 s source, 50 s to 90 s becomes 50 s to 60 s,
        // length 10 s. A start of 70 s gives length 0, and an end before the start stays negative,
        // so callers must handle both.
        range.length = *end - start;
    }
    return range;
}

QString VideoOptions::summary() const {
    QStringList parts = {label(preset)};
    if (hasSizeTarget()) {
        parts.append(QStringLiteral("target ") + Helpers::formatBytes(*targetSizeBytes));
    }
    const QString size = resizeSummary(resizeMode, width, height, percent);
    if (!size.isEmpty()) {
        parts.append(size);
    }
    if (fps) {
        parts.append(QStringLiteral("%1 fps").arg(*fps));
    }
    // One point is enough: an end of 15 s alone reads from "0:00", and a start alone runs to
    // "end".
    if (trimStart || trimEnd) {
        const QString start =
            trimStart ? Helpers::formatTimecode(*trimStart) : QStringLiteral("0:00");
        const QString end = trimEnd ? Helpers::formatTimecode(*trimEnd) : QStringLiteral("end");
        parts.append(start + QChar(0x2013) + end);
    }
    return parts.join(QStringLiteral(" · "));
}

namespace {

Json millisecondsOrNull(const std::optional<Duration>& duration) {
    // Null keeps "not set" apart from 0, which would read back as a real trim point.
    if (!duration) {
        return nullptr;
    }
    // The cast truncates toward zero, so anything finer than a millisecond is not stored.
    return std::chrono::duration_cast<std::chrono::milliseconds>(*duration).count();
}

std::optional<Duration> durationFromMilliseconds(const Json& object, const char* key) {
    const auto milliseconds = readOptionalInt64(object, key);
    if (!milliseconds) {
        return std::nullopt;
    }
    return std::chrono::duration_cast<Duration>(std::chrono::milliseconds(*milliseconds));
}

}  // namespace

Json VideoOptions::toJson() const {
    Json json;
    // `StrictOptionsReader` refuses a record without this field.
    json["kind"] = "video";
    json["preset"] = toStd(name(preset));
    json["resizeMode"] = toStd(name(resizeMode));
    json["width"] = optionalToJson(width);
    json["height"] = optionalToJson(height);
    json["percent"] = percent;
    json["fps"] = optionalToJson(fps);
    json["trimStartMs"] = millisecondsOrNull(trimStart);
    json["trimEndMs"] = millisecondsOrNull(trimEnd);
    json["targetSizeBytes"] = optionalToJson(targetSizeBytes);
    json["fastExport"] = fastExport;
    return json;
}

VideoOptions VideoOptions::fromJson(const Json& object) {
    // A default-built object supplies the fallbacks, so a missing percent becomes 100 without
    // repeating the number here.
    const VideoOptions defaults;
    VideoOptions options;
    options.preset = readEnum(object, "preset", allAudioQualityPresets, defaults.preset);
    options.resizeMode = readEnum(object, "resizeMode", allResizeModes, defaults.resizeMode);
    options.width = readOptionalInt(object, "width");
    options.height = readOptionalInt(object, "height");
    options.percent = readDouble(object, "percent", defaults.percent);
    options.fps = readOptionalInt(object, "fps");
    options.trimStart = durationFromMilliseconds(object, "trimStartMs");
    options.trimEnd = durationFromMilliseconds(object, "trimEndMs");
    options.targetSizeBytes = readOptionalInt64(object, "targetSizeBytes");
    // Only a real `true` turns the hardware encoder on; anything else leaves it off.
    const auto fast = object.find("fastExport");
    // The order matters: the key must exist before it is inspected, and `get<bool>` throws on
    // another type. A 1 or "true" therefore reads as off.
    options.fastExport = fast != object.end() && fast->is_boolean() && fast->get<bool>();
    return options;
}
