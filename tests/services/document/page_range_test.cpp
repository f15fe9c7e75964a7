/*
 * Checks how a page range given as text and a page count become a list of pages counted from 1.
 * Each row of one table goes through the same test, with the expected pages mostly written as a
 * first and last page.
 */
#include "services/document/page_range.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

namespace {

struct RangeCase {
    const char* name;
    int pageCount;
    // No value means that no range was given; the table expects the same result for an empty or
    // blank string.
    std::optional<QString> range;
    QList<int> pages;
};

void PrintTo(const RangeCase& value, std::ostream* out) {
    *out << value.name;
}

// Both ends are included: span(2, 4) gives 2, 3, 4. A last page below the first gives an empty
// list.
QList<int> span(int first, int last) {
    QList<int> pages;
    for (int p = first; p <= last; ++p) {
        pages.append(p);
    }
    return pages;
}

class PageRangeTable : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PageRangeTable, SelectsPages) {
    EXPECT_EQ(PageRange::pageIndices(GetParam().pageCount, GetParam().range), GetParam().pages);
}

// An unreadable start selects every page, while an unreadable end only runs to the last one: "-3"
// of 3 pages gives 1 to 3, and "2-x" of 6 gives 2 to 6. Readable numbers are clipped to the
// document, and a range that is backwards or begins past the end selects nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, PageRangeTable,
    ::testing::Values(RangeCase{"NoneIsAll", 4, std::nullopt, span(1, 4)},
                      RangeCase{"EmptyIsAll", 4, "", span(1, 4)},
                      RangeCase{"SpacesAreAll", 4, "   ", span(1, 4)},
                      RangeCase{"FromTo", 12, "2-7", span(2, 7)},
                      RangeCase{"SingleNumberRunsToTheEnd", 12, "3", span(3, 12)},
                      RangeCase{"OpenEnd", 12, "3-", span(3, 12)},
                      RangeCase{"EndClippedToTheDocument", 12, "5-99", span(5, 12)},
                      RangeCase{"StartClippedToPageOne", 12, "0-3", span(1, 3)},
                      RangeCase{"BackwardsSelectsNothing", 12, "7-2", {}},
                      RangeCase{"WordsSelectAll", 3, "abc", span(1, 3)},
                      RangeCase{"LeadingDashSelectsAll", 3, "-3", span(1, 3)},
                      RangeCase{"CommaListSelectsAll", 5, "2,4", span(1, 5)},
                      RangeCase{"SpacesAroundPieces", 12, "  4 - 6 ", span(4, 6)},
                      RangeCase{"FurtherPiecesIgnored", 12, "2-7-9", span(2, 7)},
                      RangeCase{"BadEndRunsToTheEnd", 6, "2-x", span(2, 6)},
                      RangeCase{"BeyondTheLastPage", 5, "9", {}},
                      RangeCase{"NoPagesSelectNothing", 0, std::nullopt, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
