/*
 * Stateless helpers that turn a batch's counts, times and fractions into short texts or a time
 * estimate.
 */
#include "cli/batch_summary.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace BatchSummary {

QString headline(int succeeded, int failed, int cancelled) {
    // This comes first because an empty batch would otherwise read "All 0 converted"; a fully
    // cancelled one also ends here.
    if (succeeded == 0 && failed == 0) {
        return QStringLiteral("Nothing was converted");
    }
    if (failed == 0 && cancelled == 0) {
        return QStringLiteral("All %1 converted").arg(succeeded);
    }
    if (succeeded == 0 && cancelled == 0) {
        return QStringLiteral("Conversion failed");
    }
    if (failed == 0) {
        return QStringLiteral("%1 converted, rest cancelled").arg(succeeded);
    }
    return QStringLiteral("%1 converted, %2 failed").arg(succeeded).arg(failed);
}

std::optional<Duration> remainingEstimate(std::optional<Duration> elapsed, double progress) {
    // Written as a negated comparison so that NaN is refused too.
    if (!elapsed || !(progress > 0.02)) {
        return std::nullopt;
    }
    const double taken = static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(*elapsed).count());
    // Assumes a steady pace: 10 s taken at 0.25 gives 40 s in total, so 30 s remain.
    const double remaining = taken / progress - taken;
    if (!std::isfinite(remaining) || remaining <= 0) {
        return std::nullopt;
    }
    return std::chrono::milliseconds(std::llround(remaining));
}

QString position(int number, int total) {
    return QStringLiteral("[%1/%2]").arg(number).arg(total);
}

QString progressBar(double fraction, int cells) {
    // NaN would pass through the clamp, and converting it to int is undefined, so non-finite
    // fractions draw an empty bar.
    const double clamped = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    // Rounded down: 0.99 of 20 cells fills 19.
    const int filled = int(std::floor(clamped * cells));
    return QLatin1Char('[') + QString(filled, QLatin1Char('#')) +
           QString(cells - filled, QLatin1Char('-')) + QLatin1Char(']');
}

}  // namespace BatchSummary
