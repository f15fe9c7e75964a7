#pragma once

#include <QByteArray>
#include <optional>
#include <vector>

// Reads the statistics that the engine writes with `-progress pipe:1`: blocks of key=value
// lines, each closed by a "progress=continue" or "progress=end" line. Every closed block is
// one statistics event.
class FfmpegProgressParser {
public:
    struct Event {
        qint64 processedMs = 0;       // media time written so far
        std::optional<double> speed;  // multiple of real time; none unless finite and above 0

        bool operator==(const Event&) const = default;
    };

    // Takes the next bytes of the stream and returns the events they complete.
    std::vector<Event> feed(const QByteArray& bytes);

private:
    void readLine(const QByteArray& line, std::vector<Event>& events);

    QByteArray pending_;
    qint64 outTimeUs_ = 0;
    std::optional<double> speed_;
};
