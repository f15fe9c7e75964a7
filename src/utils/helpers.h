#pragma once

#include <QDateTime>
#include <QSize>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>
#include <utility>

#include "utils/duration.h"

// Small pure functions behind every size, duration, time and name the user reads. Their
// thresholds, units and rounding are part of the wording of every screen, so they live here once.
namespace Helpers {

// "0 B", "1023 B", "1.5 KB" … up to TB.
QString formatBytes(qint64 bytes);

// "850 ms", "1.5 s".
QString formatElapsed(Duration duration);

// "0:05", "1:15", "1:02:03" (of the absolute value).
QString formatDuration(Duration duration);

// Like formatDuration, for the non-negative trim points the user types.
QString formatTimecode(Duration duration);

// Reads "90", "1:30" or "1:02:03.5"; none for anything else.
std::optional<Duration> parseTimecode(const QString& text);

// "just now", "5m ago", "3h ago", "yesterday", "4d ago" or the date.
QString formatRelativeTime(const QDateTime& time, const QDateTime& now);
QString formatRelativeTime(const QDateTime& time);

// "-40%", "+12%", "0%", or "--" when there was nothing before.
QString formatSizeDelta(qint64 before, qint64 after);

// Shortens a text to at most `maximum` characters by replacing its middle with "…".
QString truncateMiddle(const QString& text, int maximum);

// ("archive.tar", "gz") for "archive.tar.GZ"; an empty extension for "README", ".jpg", "photo.".
std::pair<QString, QString> splitExtension(const QString& name);

// The microseconds since the epoch in base 36: a short, practically unique file-name suffix.
QString timestampSuffix(std::chrono::system_clock::time_point time);
QString timestampSuffix();

// Scales (width, height) to fit the limits, enlarging when the limits are larger.
QSize fitWithin(int width, int height, std::optional<int> maxWidth, std::optional<int> maxHeight);

// A mailto address for support, with the subject filled in.
QUrl mailtoUri();

// The first value whose name() equals `name` exactly.
template <typename Enum, typename Values>
std::optional<Enum> enumByName(const Values& values, const std::optional<QString>& wanted) {
    if (!wanted) {
        return std::nullopt;
    }
    for (const Enum value : values) {
        if (name(value) == *wanted) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace Helpers
