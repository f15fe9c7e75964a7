/*
 * Checks that a format's availability reads the same wherever it is shown. Each table row is put
 * through a FormatSelector, whose chip gives the tooltip, the selection and the tap, and then
 * through a FormatDetail, which gives the text and the error state. A separate test checks that
 * chips survive an update that offers the same formats.
 */
#include "ui/widgets/format_selector.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "models/format_registry.h"
#include "models/format_spec_ui.h"
#include "support/qt_printers.h"
#include "ui/widgets/format_detail.h"

namespace {

std::vector<FormatSpec> specs(const QStringList& ids) {
    std::vector<FormatSpec> result;
    for (const QString& id : ids) {
        result.push_back(*FormatRegistry::spec(id));
    }
    return result;
}

struct ChipCase {
    const char* title;
    std::optional<FormatAvailability> availability;
    bool selected;
    QString tooltip;  // "{hint}" stands for the format's usage hint
    QString detail;
    bool tappable;
};

// GoogleTest finds this by argument-dependent lookup and names a failing row by its title instead
// of dumping its bytes.
void PrintTo(const ChipCase& row, std::ostream* out) {
    *out << row.title;
}

class Chips : public ::testing::TestWithParam<ChipCase> {};

TEST_P(Chips, ShowAvailabilityInTooltipDetailAndTaps) {
    const ChipCase& row = GetParam();
    FormatSelector selector;
    QHash<QString, FormatAvailability> map;
    // An unknown availability is left out of the map, so the selector meets a missing entry. The
    // webm chip never has an entry either.
    if (row.availability) {
        map.insert("mp4", *row.availability);
    }
    selector.setFormats(specs({"mp4", "webm"}), map,
                        row.selected ? std::optional<QString>("mp4") : std::nullopt);
    selector.resize(400, 100);
    selector.show();
    FormatChip* chip = selector.chip("mp4");
    ASSERT_NE(chip, nullptr);
    const FormatSpec& spec = *FormatRegistry::spec("mp4");
    QString tooltip = row.tooltip;
    tooltip.replace("{hint}", FormatSpecUi::hint(spec));
    EXPECT_EQ(chip->toolTip(), tooltip);
    EXPECT_EQ(chip->isSelectedFormat(), row.selected);

    // The spy is made after setFormats, so it counts just the signals of the click below.
    QSignalSpy taps(&selector, &FormatSelector::formatTapped);
    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_EQ(taps.count(), row.tappable ? 1 : 0);

    FormatDetail detail;
    detail.showFormat(spec, row.availability);
    QString expectedDetail = row.detail;
    expectedDetail.replace("{hint}", FormatSpecUi::hint(spec));
    EXPECT_EQ(detail.text(), expectedDetail);
    // Unknown availability is not an error; the state needs an entry that says the format is
    // unavailable.
    EXPECT_EQ(detail.isError(), row.availability && !row.availability->available);
}

// The last row shows that selection and availability are independent: the chip stays selected, yet
// a click on it emits nothing. Where no reason is given, the fallback sentence ends with a full
// stop in the detail but not in the tooltip.
INSTANTIATE_TEST_SUITE_P(
    States, Chips,
    ::testing::Values(
        ChipCase{"unknown availability", std::nullopt, false, "{hint}", "MP4 (H.264): {hint}",
                 true},
        ChipCase{"available and selected", FormatAvailability::yes("mp4"), true, "{hint}",
                 "MP4 (H.264): {hint}", true},
        ChipCase{"unavailable with a reason",
                 FormatAvailability::no("mp4", "This build has no libopenh264 or libx264 encoder."),
                 false, "This build has no libopenh264 or libx264 encoder.",
                 "This build has no libopenh264 or libx264 encoder.", false},
        ChipCase{"unavailable without a reason", FormatAvailability{"mp4", false, std::nullopt},
                 false, "Not available on this device", "Not available on this device.", false},
        ChipCase{"selected but unavailable", FormatAvailability{"mp4", false, std::nullopt}, true,
                 "Not available on this device", "Not available on this device.", false}));

TEST(FormatSelectorTest, KeepsItsChipsWhileTheOfferedFormatsStay) {
    FormatSelector selector;
    selector.setFormats(specs({"mp3", "wav"}), {}, std::nullopt);
    FormatChip* before = selector.chip("wav");
    selector.setFormats(specs({"mp3", "wav"}), {}, QString("wav"));
    // The same pointer means the chip was updated in place, not rebuilt, although the selection
    // changed.
    EXPECT_EQ(selector.chip("wav"), before);
    EXPECT_TRUE(before->isSelectedFormat());
    // An empty list takes the chips away, so the old pointer must not be used from here on.
    selector.setFormats({}, {}, std::nullopt);
    EXPECT_EQ(selector.chip("wav"), nullptr);
    EXPECT_FALSE(selector.isVisibleTo(nullptr));
}

}  // namespace
