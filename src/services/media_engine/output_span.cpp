/*
 * Probes the length of a written output, compares it with the span asked for, and turns a
 * shortfall beyond a sliding tolerance into an exception that quotes both durations.
 */
#include "services/media_engine/output_span.h"

#include <algorithm>

#include "services/media_engine/ffmpeg_service.h"
#include "utils/conversion_exception.h"
#include "utils/helpers.h"

namespace OutputSpan {

namespace {

constexpr Duration longestTolerance = std::chrono::seconds(1);
constexpr Duration shortestTolerance = std::chrono::milliseconds(250);
constexpr double toleratedFraction = 0.02;

}  // namespace

bool endsEarly(Duration expected, Duration written) {
    const auto fraction = Duration(
        static_cast<Duration::rep>(static_cast<double>(expected.count()) * toleratedFraction));
    // A 5 s span gives 100 ms, raised to 250 ms; 30 s gives 600 ms, kept; 10 min gives 12 s, cut
    // to 1 s.
    const Duration tolerance = std::max(std::min(fraction, longestTolerance), shortestTolerance);
    // An output longer than expected makes the difference negative, so it never counts as early.
    return expected - written > tolerance;
}

void checkComplete(FfmpegService& ffmpeg, const QString& writtenPath,
                   std::optional<Duration> expected) {
    if (!expected || *expected <= Duration::zero()) {
        return;
    }
    // Blocks on a child process, hence after the cheap check above.
    const std::optional<Duration> written = ffmpeg.probeDuration(writtenPath);
    if (!written || !endsEarly(*expected, *written)) {
        return;
    }
    throw UnreadableInputException(
        QStringLiteral("The source ends early or is damaged: only %1 of its %2 could be "
                       "converted.")
            .arg(Helpers::formatDuration(*written), Helpers::formatDuration(*expected)),
        QStringLiteral("Copy the file again from where it came from, then convert the copy."));
}

}  // namespace OutputSpan
