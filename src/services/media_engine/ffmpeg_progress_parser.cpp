#include "services/media_engine/ffmpeg_progress_parser.h"

#include <cmath>

namespace {

// A statistics line is short; anything longer without a line break is not one of ours.
constexpr qsizetype longestLine = 4096;

}  // namespace

std::vector<FfmpegProgressParser::Event> FfmpegProgressParser::feed(const QByteArray& bytes) {
    std::vector<Event> events;
    pending_.append(bytes);
    qsizetype start = 0;
    for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n', start)) {
        readLine(pending_.mid(start, end - start).trimmed(), events);
        start = end + 1;
    }
    pending_.remove(0, start);
    if (pending_.size() > longestLine) {
        pending_.clear();
    }
    return events;
}

void FfmpegProgressParser::readLine(const QByteArray& line, std::vector<Event>& events) {
    const qsizetype equals = line.indexOf('=');
    if (equals <= 0) {
        return;
    }
    const QByteArray key = line.left(equals);
    const QByteArray value = line.mid(equals + 1).trimmed();
    // out_time_ms is in microseconds too, despite its name; either one will do, and "N/A"
    // (before the first packet is written) keeps the last known time.
    if (key == "out_time_us" || key == "out_time_ms") {
        bool ok = false;
        const qint64 us = value.toLongLong(&ok);
        if (ok && us >= 0) {
            outTimeUs_ = us;
        }
    } else if (key == "speed") {
        QByteArray number = value;
        if (number.endsWith('x')) {
            number.chop(1);
        }
        bool ok = false;
        const double speed = number.trimmed().toDouble(&ok);
        speed_ =
            ok && std::isfinite(speed) && speed > 0 ? std::optional<double>(speed) : std::nullopt;
    } else if (key == "progress") {
        events.push_back({outTimeUs_ / 1000, speed_});
    }
}
