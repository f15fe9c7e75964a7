// How much shorter than its source an output may be before the source counts as damaged.
#include "services/media_engine/output_span.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(OutputSpan, ToleranceIsTwoPercentAtMostOneSecondAtLeastAQuarter) {
    struct Case {
        Duration expected;
        Duration written;
        bool endsEarly;
    };
    const Case cases[] = {
        {Duration(10s), Duration(10s), false},
        {Duration(10s), Duration(10'500ms), false},  // longer is never damage
        {Duration(20s), Duration(19'600ms), false},  // 2 %
        {Duration(20s), Duration(19'590ms), true},
        {Duration(200s), Duration(199s), false},  // 1 s, less than 2 %
        {Duration(200s), Duration(198'990ms), true},
        {Duration(3s), Duration(2'750ms), false},  // a quarter second, more than 2 %
        {Duration(3s), Duration(2'740ms), true},
        {Duration(4s), Duration(2s), true},  // a file cut in half
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OutputSpan::endsEarly(c.expected, c.written), c.endsEarly)
            << c.expected.count() << " " << c.written.count();
    }
}

}  // namespace
