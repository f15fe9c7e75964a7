/*
 * Exercises the home screen's output section: choosing a format, opening the options, applying a
 * preset and saving one. A test adds a file to the draft and either taps or sets a format, then
 * compares the widgets with the draft's state or with the presets and availability held by the
 * registry. The file comes first, and the preset chips and the save button are used once a format
 * is chosen. Sheets and prompts open over the window, so the tests wait for them to close before
 * they read the outcome.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "state/preset_notifier.h"
#include "ui/widgets/bottom_sheet.h"
#include "ui/widgets/format_detail.h"
#include "ui/widgets/format_selector.h"
#include "ui/widgets/preset_chips.h"
#include "ui/window_fixture.h"

namespace {

using OutputSectionTest = WindowTest;

TEST_F(OutputSectionTest, TappingAFormatChoosesItAndShowsItsDetail) {
    start();
    draft().addPaths({file("photo.png")});
    auto* selector = visible<FormatSelector>("formatSelector");
    ASSERT_NE(selector, nullptr);
    EXPECT_FALSE(isShown("presetChips"));  // no format yet
    // The chip is looked up by format id, while its text is the label shown to the user: "jpg"
    // against "JPG".
    FormatChip* jpg = selector->chip("jpg");
    ASSERT_NE(jpg, nullptr);
    EXPECT_EQ(jpg->text(), QString("JPG"));
    QTest::mouseClick(jpg, Qt::LeftButton);
    EXPECT_EQ(draft().state().outputFormatId, QString("jpg"));
    EXPECT_TRUE(jpg->isSelectedFormat());
    EXPECT_TRUE(visible<FormatDetail>("formatDetail")->text().startsWith("JPEG: "));
    EXPECT_TRUE(isShown("presetChips"));
}

TEST_F(OutputSectionTest, AvailabilityArrivesAndGreysOutWhatCannotBeWritten) {
    start();
    draft().addPaths({file("clip.mkv")});
    // The answers arrive after the start. Without this wait the loop below could run over an empty
    // list and check nothing.
    ASSERT_TRUE(processEventsUntil([&] { return !registry->availability().state().empty(); }));
    auto* selector = visible<FormatSelector>("formatSelector");
    for (const FormatAvailability& answer : registry->availability().state()) {
        FormatChip* chip = selector->chip(answer.formatId);
        ASSERT_NE(chip, nullptr) << answer.formatId.toStdString();
        // The answers depend on the machine, so the chips are compared with what was reported and
        // not with a fixed list of formats.
        EXPECT_EQ(chip->isAvailable(), answer.available);
        EXPECT_EQ(chip->isEnabled(), answer.available);
    }
}

TEST_F(OutputSectionTest, OptionsPanelOpensAndClosesWithItsSummary) {
    start();
    draft().addPaths({file("photo.png")});
    draft().setFormat("webp");
    auto* toggle = visible<QPushButton>("toggleOptions");
    EXPECT_EQ(toggle->text(), QString("Adjust"));
    EXPECT_FALSE(isShown("optionsCard"));
    // The expected text is taken from the draft's own options, so the test holds whatever the WebP
    // defaults are.
    EXPECT_EQ(visible<QLabel>("optionsSummary")->text(), draft().state().options.summary());
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(toggle->text(), QString("Hide"));
    EXPECT_TRUE(isShown("imageControls"));
}

TEST_F(OutputSectionTest, VideoPresetChipsListBuiltInsThenTheUsersNewestFirst) {
    start();
    ConversionPreset mine;
    mine.name = "Older";
    mine.family = MediaKind::video;
    mine.options = VideoOptions{};
    registry->presets().add(mine);
    // The same object is added twice with only its name changed. "Newer" goes in last and must be
    // listed ahead of "Older", though both come after the built-in presets.
    mine.name = "Newer";
    registry->presets().add(mine);
    draft().addPaths({file("clip.mp4")});
    draft().setFormat("webm");
    auto* chips = visible<PresetChips>("presetChips");
    QStringList names;
    for (const ConversionPreset& preset : chips->shown()) {
        names.append(preset.name);
    }
    EXPECT_EQ(names, QStringList({"Discord-friendly Video (25 MB target)", "Web Video (720p)",
                                  "Small Video (480p)", "Newer", "Older"}));
    // The way to the full list stays on show even though the chips already include both of the
    // user's presets.
    EXPECT_TRUE(isShown("morePresets"));
}

TEST_F(OutputSectionTest, TheAllPresetsSheetAppliesTheTappedPreset) {
    start();
    draft().addPaths({file("clip.mp4")});
    draft().setFormat("webm");
    QWidget* more = visible<QWidget>("morePresets");
    ASSERT_NE(more, nullptr);
    QTest::mouseClick(more, Qt::LeftButton);
    BottomSheet* sheet = BottomSheet::openOn(&app->window());
    ASSERT_NE(sheet, nullptr);
    // While the sheet is open the home screen beneath it must refuse dropped files.
    EXPECT_FALSE(find<HomeScreen>("homeScreen")->acceptsDrops());
    const auto rows = sheet->findChildren<QWidget*>("presetRow");
    // No user preset was added here, so the rows are the three built-in video presets. Row 2 then
    // matches index 2 of BuiltInPresets, which the last check relies on.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2]->accessibleName(), QString("Small Video (480p)"));
    QTest::mouseClick(rows[2], Qt::LeftButton);
    // The sheet may still be open when the click returns, so events are processed until it has
    // gone; the next line does the checking.
    processEventsUntil([&] { return BottomSheet::openOn(&app->window()) == nullptr; });
    EXPECT_EQ(BottomSheet::openOn(&app->window()), nullptr);
    const auto small = BuiltInPresets::forFamily(MediaKind::video)[2];
    EXPECT_EQ(draft().state().options, ConversionOptions(small.options));
}

// One way of answering the prompt: `save` picks Enter or the Cancel button, and `snack` and
// `presets` are the message and the number of user presets expected afterwards.
struct PromptCase {
    const char* title;
    bool save;
    QString typed;
    QString snack;
    int presets;
};

void PrintTo(const PromptCase& row, std::ostream* out) {
    *out << row.title;
}

class SavePrompt : public WindowTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(SavePrompt, SavesOnlyANamedPreset) {
    start();
    draft().addPaths({file("song.wav")});
    draft().setFormat("mp3");
    QTest::mouseClick(visible<QPushButton>("savePreset"), Qt::LeftButton);
    QWidget* prompt = waitForModal();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->windowTitle(), QString("Save as preset"));
    auto* name = prompt->findChild<QLineEdit*>("presetName");
    // The prompt opens with a suggested name already filled in. setText below replaces it as a
    // whole, so the typed text is not appended to the suggestion.
    EXPECT_EQ(name->text(), ConversionPreset::suggestName(draft().state().options, QString("mp3")));
    name->setText(GetParam().typed);
    if (GetParam().save) {
        QTest::keyClick(name, Qt::Key_Return);
    } else {
        QTest::mouseClick(prompt->findChild<QPushButton*>("promptCancel"), Qt::LeftButton);
    }
    processEventsUntil([] { return QApplication::activeModalWidget() == nullptr; });
    EXPECT_EQ(int(registry->presets().userPresets().size()), GetParam().presets);
    EXPECT_EQ(snack(), GetParam().snack);
    // Only the saving case has a first preset to look at; its name has lost the outer spaces and
    // it remembers the format it was made for.
    if (GetParam().presets == 1) {
        EXPECT_EQ(registry->presets().userPresets()[0].name, QString("Voice memo"));
        EXPECT_EQ(registry->presets().userPresets()[0].outputFormatId, QString("mp3"));
    }
}

// The cancelled case types a valid name, so only Cancel can be what prevents saving. Three spaces
// trim to nothing and count as no name, even with Enter. In both cases the expected message is
// empty.
INSTANTIATE_TEST_SUITE_P(
    Answers, SavePrompt,
    ::testing::Values(PromptCase{"cancel saves nothing", false, "Voice memo", "", 0},
                      PromptCase{"an empty name saves nothing", true, "   ", "", 0},
                      PromptCase{"enter saves the trimmed name", true, "  Voice memo ",
                                 "Saved \"Voice memo\" to your presets.", 1}));

}  // namespace
