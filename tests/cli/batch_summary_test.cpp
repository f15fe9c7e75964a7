/*
 * Checks the summary texts of a batch run: the closing headline, the estimate of the time left,
 * and the position and bar of the live line. The functions are called with plain numbers, so no
 * conversion runs.
 */
#include "cli/batch_summary.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

namespace {

using namespace std::chrono_literals;

TEST(BatchSummary, HeadlineNamesWhatHappenedToTheBatch) {
    const struct {
        int succeeded, failed, cancelled;
        const char* expected;
    } cases[] = {
        {0, 0, 0, "Nothing was converted"},
        {0, 0, 2, "Nothing was converted"},
        {3, 0, 0, "All 3 converted"},
        {0, 2, 0, "Conversion failed"},
        {1, 0, 2, "1 converted, rest cancelled"},
        {2, 1, 0, "2 converted, 1 failed"},
        {2, 1, 1, "2 converted, 1 failed"},
    };
    // The counts are streamed into a failure message to show which row broke.
    for (const auto& c : cases) {
        EXPECT_EQ(BatchSummary::headline(c.succeeded, c.failed, c.cancelled), QString(c.expected))
            << c.succeeded << " " << c.failed << " " << c.cancelled;
    }
}

TEST(BatchSummary, TimeLeftOnlyOnceProgressPassesTwoPercent) {
    // A quarter done in 10 seconds means 40 in all, so 30 remain.
    EXPECT_EQ(BatchSummary::remainingEstimate(Duration(10s), 0.25), Duration(30s));
    // Exactly two percent is still too early.
    EXPECT_EQ(BatchSummary::remainingEstimate(Duration(10s), 0.02), std::nullopt);
    EXPECT_EQ(BatchSummary::remainingEstimate(std::nullopt, 0.5), std::nullopt);
    EXPECT_EQ(BatchSummary::remainingEstimate(Duration(10s), 1.0), std::nullopt);
}

TEST(BatchSummary, PositionAndBarOfTheLiveLine) {
    EXPECT_EQ(BatchSummary::position(1, 2), "[1/2]");
    const struct {
        double fraction;
        int cells;
        const char* expected;
    } bars[] = {
        {0.0, 10, "[----------]"},   {0.25, 4, "[#---]"}, {0.74, 4, "[##--]"},
        {1.0, 4, "[####]"},          {1.5, 4, "[####]"},  {-1, 4, "[----]"},
        {std::nan(""), 4, "[----]"},
    };
    // Cells are filled only when complete: 0.74 of 4 is 2.96 and shows two. Fractions outside 0 to
    // 1 are held to the ends, and NaN draws an empty bar.
    for (const auto& bar : bars) {
        EXPECT_EQ(BatchSummary::progressBar(bar.fraction, bar.cells), QString(bar.expected))
            << bar.fraction;
    }
    EXPECT_EQ(BatchSummary::progressBar(0.5).size(), 22);  // 20 cells and the brackets
}

}  // namespace
