#pragma once

#include <QString>
#include <optional>

#include "utils/duration.h"

// The wording that sums up a batch, shared by the progress screen and the command line.
namespace BatchSummary {

// "All 3 converted", "Conversion failed", "2 converted, 1 failed" …
QString headline(int succeeded, int failed, int cancelled);

// Time left from the time taken so far and the progress; none until progress passes 2 %.
std::optional<Duration> remainingEstimate(std::optional<Duration> elapsed, double progress);

// Which file of how many: "[2/5]".
QString position(int number, int total);

// A bar of `cells` cells, each filled one "#" for a full share of `fraction` (0..1) and "-"
// otherwise: "[#####---------------]".
QString progressBar(double fraction, int cells = 20);

}  // namespace BatchSummary
