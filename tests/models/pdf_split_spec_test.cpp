/*
 * Checks how a PDF is divided into groups of pages, and what the compression levels stand for. A
 * PdfSplitSpec carries a mode and its settings, and groupsFor turns it and a page count into
 * ordered groups. Page indexes count from 0 while labels and typed ranges count from 1, which is
 * the main thing to keep straight here. The remaining tests pin enum order, visible texts and the
 * image policy that each level maps to.
 */
#include "models/pdf_split_spec.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "models/pdf_compression_level.h"
#include "models/pdf_image_policy.h"
#include "support/qt_printers.h"

namespace {

// Groups written the way people read them: "0-2:1-3" is pages 0..2 labelled '1-3'.
QStringList describe(const QList<PdfSplitGroup>& groups) {
    QStringList lines;
    for (const PdfSplitGroup& group : groups) {
        QStringList pages;
        for (const int page : group.pages) {
            pages.append(QString::number(page));
        }
        lines.append(pages.join(QLatin1Char(',')) + QLatin1Char(':') + group.label);
    }
    return lines;
}

// Names only the fields the mode needs; the others keep their defaults.
PdfSplitSpec chunkOf(int size) {
    return {.mode = PdfSplitMode::chunk, .chunkSize = size};
}
PdfSplitSpec rangesOf(const QString& text) {
    return {.mode = PdfSplitMode::ranges, .ranges = text};
}

// The name becomes part of the test's own name, so it must be unique and made of letters, digits
// or underscores.
struct GroupsCase {
    const char* name;
    PdfSplitSpec spec;
    int pageCount;
    QStringList expected;
};

class PdfSplitSpecGroups : public ::testing::TestWithParam<GroupsCase> {};

TEST_P(PdfSplitSpecGroups, SplitsThePagesByItsModesRules) {
    const GroupsCase& example = GetParam();
    EXPECT_EQ(describe(example.spec.groupsFor(example.pageCount)), example.expected);
}

// On ten pages "8-" runs to the end, giving indexes 7, 8, 9 and the label "8-10". An end past the
// last page is clamped, so "3-100" stops at 10, but a start outside the document drops the piece:
// "0-2" and "11" give nothing. A backwards "5-3" keeps only page 5. Bad pieces are skipped without
// spoiling their neighbours, and repeats or overlaps are neither merged nor sorted. A chunk size
// below 1 counts as 1, and a document without pages gives no groups in any mode.
INSTANTIATE_TEST_SUITE_P(
    Examples, PdfSplitSpecGroups,
    ::testing::Values(
        GroupsCase{"EveryPageOfThree", PdfSplitSpec{}, 3, {"0:1", "1:2", "2:3"}},
        GroupsCase{"ChunksOfFourOnTen", chunkOf(4), 10, {"0,1,2,3:1-4", "4,5,6,7:5-8", "8,9:9-10"}},
        GroupsCase{
            "ChunksOfThreeEndOnASinglePage", chunkOf(3), 7, {"0,1,2:1-3", "3,4,5:4-6", "6:7"}},
        GroupsCase{"ChunkSizeZeroActsAsOne", chunkOf(0), 2, {"0:1", "1:2"}},
        GroupsCase{"NegativeChunkSizeActsAsOne", chunkOf(-5), 2, {"0:1", "1:2"}},
        GroupsCase{"RangesSingleAndOpenEnded",
                   rangesOf("1-3, 4, 8-"),
                   10,
                   {"0,1,2:1-3", "3:4", "7,8,9:8-10"}},
        GroupsCase{"BackwardsRangeGivesItsFirstPage", rangesOf("5-3"), 10, {"4:5"}},
        GroupsCase{"RangeBeyondTheEndIsClamped", rangesOf("3-100"), 10, {"2,3,4,5,6,7,8,9:3-10"}},
        GroupsCase{"RangeFromZeroIsSkipped", rangesOf("0-2"), 10, {}},
        GroupsCase{"RangeWithoutStartIsSkipped", rangesOf("-3"), 10, {}},
        GroupsCase{"PageBeyondTheEndIsSkipped", rangesOf("11"), 10, {}},
        GroupsCase{"TextIsSkipped", rangesOf("x"), 10, {}},
        GroupsCase{"EmptyTextGivesNothing", rangesOf(""), 10, {}},
        GroupsCase{"RepeatedPagesGiveRepeatedGroups", rangesOf("2, 2"), 10, {"1:2", "1:2"}},
        GroupsCase{"LeadingZerosAreReadAsTheNumber", rangesOf("007"), 10, {"6:7"}},
        GroupsCase{"InvalidPiecesAmongValidOnesAreSkipped",
                   rangesOf(" , x, 2 - 3,,9-x"),
                   10,
                   {"1,2:2-3", "8,9:9-10"}},
        GroupsCase{
            "OverlapsKeepTheTypedOrder", rangesOf("4-5, 1-4"), 10, {"3,4:4-5", "0,1,2,3:1-4"}},
        GroupsCase{"EveryPageOfNothing", PdfSplitSpec{}, 0, {}},
        GroupsCase{"ChunksOfNothing", chunkOf(2), 0, {}},
        GroupsCase{"RangesOfNothing", rangesOf("1-3"), 0, {}}),
    [](const ::testing::TestParamInfo<GroupsCase>& info) { return info.param.name; });

TEST(PdfSplitSpec, ChunksNeverHoldMoreThanFiveHundredPages) {
    // The requested 900 is cut to 500, and 501 pages is the smallest count that shows it by
    // needing a second group.
    const QList<PdfSplitGroup> groups = chunkOf(900).groupsFor(501);
    // Stops the test here if the count is wrong, since the lines below index into the list.
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].label, "1-500");
    EXPECT_EQ(groups[0].pages.size(), 500);
    EXPECT_EQ(groups[0].pages.last(), 499);
    EXPECT_EQ(groups[1], (PdfSplitGroup{{500}, "501"}));
}

// Fields left out of the argument keep their current value, so changing the mode leaves chunkSize
// at its default of 1. An empty argument gives an equal copy.
TEST(PdfSplitSpec, CopyWithKeepsWhatIsNotGiven) {
    const PdfSplitSpec spec =
        PdfSplitSpec{}.copyWith({.mode = PdfSplitMode::ranges, .ranges = "1-2"});
    EXPECT_EQ(spec.mode, PdfSplitMode::ranges);
    EXPECT_EQ(spec.chunkSize, 1);
    EXPECT_EQ(spec.ranges, "1-2");
    EXPECT_EQ(spec.copyWith({.chunkSize = 7}), (PdfSplitSpec{PdfSplitMode::ranges, 7, "1-2"}));
    EXPECT_EQ(spec.copyWith({}), spec);
}

// The comparison covers the order of allPdfSplitModes as well as the texts, so reordering the
// modes fails this test.
TEST(PdfSplitMode, NamesAndLabelsInTheirOrder) {
    QStringList names;
    QStringList labels;
    for (const PdfSplitMode mode : allPdfSplitModes) {
        names.append(name(mode));
        labels.append(label(mode));
    }
    EXPECT_EQ(names, QStringList({"everyPage", "chunk", "ranges"}));
    EXPECT_EQ(labels, QStringList({"Every page", "Fixed size", "Custom ranges"}));
}

TEST(PdfCompressionLevel, LabelsDescriptionsAndPolicies) {
    QStringList labels;
    for (const PdfCompressionLevel level : allPdfCompressionLevels) {
        labels.append(label(level));
    }
    EXPECT_EQ(labels, QStringList({"Smallest", "Balanced", "Highest quality", "Lossless"}));
    EXPECT_EQ(description(PdfCompressionLevel::ebook),
              "Good for tablets and shared documents. A sensible default.");
    EXPECT_EQ(description(PdfCompressionLevel::lossless),
              "Re-packs data with no quality loss. Saves the least, changes nothing.");

    const PdfImagePolicy screen = PdfImagePolicy::forLevel(PdfCompressionLevel::screen);
    EXPECT_EQ(screen.colourPpi, 72);
    EXPECT_EQ(screen.monochromePpi, 300);
    EXPECT_EQ(screen.jpegQuality, 60);
    EXPECT_TRUE(screen.convertCmykToRgb);
    const PdfImagePolicy print = PdfImagePolicy::forLevel(PdfCompressionLevel::print);
    EXPECT_EQ(print.greyPpi, 300);
    EXPECT_EQ(print.monochromePpi, 1200);
    EXPECT_EQ(print.chromaSubsampling, PdfImagePolicy::ChromaSubsampling::full);
    EXPECT_FALSE(print.convertCmykToRgb);
    // Lossless has no colour resolution target at all, which nullopt expresses, rather than a very
    // high number. With lossy work disallowed and a minimum saving of 0.0, it differs from the
    // other levels in kind and not just in degree.
    const PdfImagePolicy lossless = PdfImagePolicy::forLevel(PdfCompressionLevel::lossless);
    EXPECT_EQ(lossless.colourPpi, std::nullopt);
    EXPECT_FALSE(lossless.lossyAllowed);
    EXPECT_EQ(lossless.minimumSaving, 0.0);
    // These three settings do not vary by level, so a change made for one level alone fails here.
    // 1.5 is exact in binary, which makes the plain equality check reliable.
    for (const PdfCompressionLevel level : allPdfCompressionLevels) {
        const PdfImagePolicy policy = PdfImagePolicy::forLevel(level);
        EXPECT_EQ(policy.downsampleThreshold, 1.5);
        EXPECT_EQ(policy.minimumImageSize, 32);
        EXPECT_FALSE(policy.recompressJpeg);
    }
}

}  // namespace
