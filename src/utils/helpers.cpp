/*
 * Turns sizes, durations, times and names into the text the user reads, and reads typed timecodes
 * back. The functions keep no state between calls; the one-argument overloads only supply the
 * current time, so the others give repeatable results for a given input. Both clock formats share
 * one helper that takes whole seconds, and parseTimecode accepts what that helper writes. Input
 * outside a function's range gets a plain answer such as "0 B", "--" or none instead of an
 * exception.
 */
#include "utils/helpers.h"

#include <QStringList>
#include <cmath>

namespace Helpers {

namespace {

const QString supportAddress = QStringLiteral("support@ferrowick.app");
const QString supportSubject = QStringLiteral("Ferrowick support");

// Splits a count of zero or more seconds: 3723 gives 1 hour, 2 minutes and 3 seconds, so
// "1:02:03". Without a full hour the minutes lead and are not padded, so 65 gives "1:05".
QString hoursMinutesSeconds(long long totalSeconds) {
    const long long hours = totalSeconds / 3600;
    const long long minutes = (totalSeconds % 3600) / 60;
    const long long seconds = totalSeconds % 60;
    const QString ss = QStringLiteral("%1").arg(seconds, 2, 10, QLatin1Char('0'));
    if (hours >= 1) {
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(ss);
    }
    return QStringLiteral("%1:%2").arg(minutes).arg(ss);
}

}  // namespace

QString formatBytes(qint64 bytes) {
    if (bytes < 1) {
        return QStringLiteral("0 B");
    }
    static const char* const units[] = {"B", "KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes);
    int unit = 0;
    // 1536 is divided once and becomes "1.5 KB". The limit of 4 keeps the index inside the unit
    // table, so sizes beyond TB stay in TB with a larger number.
    while (value >= 1024 && unit < 4) {
        value /= 1024;
        ++unit;
    }
    // Whole bytes have no fraction to show, so only the larger units get a decimal.
    return QStringLiteral("%1 %2").arg(QString::number(value, 'f', unit == 0 ? 0 : 1),
                                       QLatin1String(units[unit]));
}

QString formatElapsed(Duration duration) {
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
    if (ms > 999) {
        return QString::number(static_cast<double>(ms) / 1000.0, 'f', 1) + QStringLiteral(" s");
    }
    return QString::number(ms) + QStringLiteral(" ms");
}

QString formatDuration(Duration duration) {
    // The cast drops the fraction, so 1.9 seconds shows as "0:01".
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
    // The helper cannot lay out negative seconds; -65 is shown as "1:05".
    return hoursMinutesSeconds(std::llabs(seconds));
}

QString formatTimecode(Duration duration) {
    return hoursMinutesSeconds(std::chrono::duration_cast<std::chrono::seconds>(duration).count());
}

std::optional<Duration> parseTimecode(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    const QStringList parts = trimmed.split(QLatin1Char(':'));
    if (parts.size() > 3) {
        return std::nullopt;
    }
    // Each further part moves the earlier ones up by a factor of 60: "1:02:03.5" goes 1, then 62,
    // then 3723.5 seconds. Parts may exceed 59, so "1:75" is read as 135 seconds.
    double total = 0;
    for (const auto& part : parts) {
        bool ok = false;
        const QString number = part.trimmed();
        const double value = number.toDouble(&ok);
        // "-0" is refused too: nobody types a negative zero on purpose.
        if (!ok || !std::isfinite(value) || value < 0 || std::signbit(value)) {
            return std::nullopt;
        }
        total = total * 60 + value;
    }
    const double milliseconds = std::round(total * 1000.0);
    // Duration counts microseconds in 64 bits, so the value is multiplied by 1000 below. 9.2e15
    // milliseconds become 9.2e18, just under the largest count of about 9.22e18.
    if (milliseconds > 9.2e15) {
        return std::nullopt;
    }
    return std::chrono::duration_cast<Duration>(
        std::chrono::milliseconds(static_cast<long long>(milliseconds)));
}

QString formatRelativeTime(const QDateTime& time, const QDateTime& now) {
    const qint64 seconds = time.secsTo(now);
    // A time later than `now` gives a negative difference and also lands here.
    if (seconds < 45) {
        return QStringLiteral("just now");
    }
    const qint64 minutes = seconds / 60;
    if (minutes < 60) {
        return QStringLiteral("%1m ago").arg(minutes);
    }
    const qint64 hours = minutes / 60;
    if (hours < 24) {
        return QStringLiteral("%1h ago").arg(hours);
    }
    // Days are full spans of 24 hours, not calendar days: 30 hours ago counts as one day and reads
    // "yesterday".
    const qint64 days = hours / 24;
    if (days == 1) {
        return QStringLiteral("yesterday");
    }
    if (days < 7) {
        return QStringLiteral("%1d ago").arg(days);
    }
    // From seven days on the date is shown in the user's time zone, whatever zone `time` was given
    // in.
    const QDate date = time.toLocalTime().date();
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString formatRelativeTime(const QDateTime& time) {
    return formatRelativeTime(time, QDateTime::currentDateTime());
}

QString formatSizeDelta(qint64 before, qint64 after) {
    // Without a positive starting size there is nothing to divide by.
    if (before < 1) {
        return QStringLiteral("--");
    }
    const double change = static_cast<double>(after - before) / static_cast<double>(before) * 100.0;
    // Changes that would round to zero are caught first, so the result is never "+0%" or "-0%".
    if (change == 0 || std::abs(change) < 0.5) {
        return QStringLiteral("0%");
    }
    const long long rounded = std::llround(change);
    // A negative number brings its own minus sign, so only the plus is added: 1000 to 600 gives
    // "-40%".
    return (change > 0 ? QStringLiteral("+") : QString()) + QString::number(rounded) +
           QStringLiteral("%");
}

QString truncateMiddle(const QString& text, int maximum) {
    // Count characters, not UTF-16 units, so an emoji is never cut in half.
    const QList<uint> characters = text.toUcs4();
    if (maximum <= 3 || characters.size() <= maximum) {
        return text;
    }
    // One place goes to the ellipsis and an odd remainder favours the start: with a maximum of 10,
    // five characters are kept in front and four behind.
    const int keep = maximum - 1;
    const int head = (keep + 1) / 2;
    const int tail = keep - head;
    const QList<uint> start = characters.mid(0, head);
    const QList<uint> end = characters.mid(characters.size() - tail);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(start.constData()), start.size()) +
           QChar(0x2026) +
           QString::fromUcs4(reinterpret_cast<const char32_t*>(end.constData()), end.size());
}

std::pair<QString, QString> splitExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // No dot gives -1 and a leading dot gives 0; both leave the whole name as the stem, as does a
    // dot at the very end.
    if (dot <= 0 || dot == name.size() - 1) {
        return {name, QString()};
    }
    return {name.left(dot), name.mid(dot + 1).toLower()};
}

QString timestampSuffix(std::chrono::system_clock::time_point time) {
    const long long micros =
        std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
    return QString::number(micros, 36);
}

QString timestampSuffix() {
    return timestampSuffix(std::chrono::system_clock::now());
}

QSize fitWithin(int width, int height, std::optional<int> maxWidth, std::optional<int> maxHeight) {
    // A side of zero or less cannot be scaled, so each side is only raised to at least 1.
    if (width <= 0 || height <= 0) {
        return {std::max(width, 1), std::max(height, 1)};
    }
    if (!maxWidth && !maxHeight) {
        return {width, height};
    }
    double scale = 0;
    if (maxWidth && maxHeight) {
        // The smaller ratio satisfies both limits: 4000 x 3000 within 1000 x 1000 has ratios 0.25
        // and 0.33, and 0.25 gives 1000 x 750.
        scale = std::min(static_cast<double>(*maxWidth) / width,
                         static_cast<double>(*maxHeight) / height);
    } else if (maxWidth) {
        scale = static_cast<double>(*maxWidth) / width;
    } else {
        scale = static_cast<double>(*maxHeight) / height;
    }
    const auto scaled = [scale](int side) {
        // Rounding can bring the short side of a narrow picture to 0: 1000 x 1 at a width of 100
        // would give 0.1, which is raised to 1.
        return std::max(1, static_cast<int>(std::round(side * scale)));
    };
    return {scaled(width), scaled(height)};
}

QUrl mailtoUri() {
    QString uri = QStringLiteral("mailto:") + supportAddress;
    const QString subject = supportSubject.trimmed();
    if (!subject.isEmpty()) {
        // A space or a reserved character such as & would break the query, so the subject is
        // percent-encoded.
        uri += QStringLiteral("?subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject));
    }
    return QUrl(uri);
}

}  // namespace Helpers
