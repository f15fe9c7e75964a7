/*
 * Drives the settings screen in a started window with simulated clicks and keys, then checks where
 * each choice lands: in the stored settings, in the widgets that show it, and in dialogs, snack
 * messages or desktop requests. Every test calls openSettings() before it touches a widget or the
 * registry, and anything the application must be given, such as an OCR engine, is set before that
 * call. Changes made directly through the registry's notifiers stand in for other parts of the
 * program, so the screen has to follow those too. The parameterised suites derive from the same
 * fixture and differ only in their rows of data.
 */
#include "ui/screens/settings/settings_screen.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <set>

#include "services/ocr/tesseract_engine.h"
#include "support/history_fixtures.h"
#include "support/recording_launcher.h"
#include "ui/screens/presets/preset_manager_screen.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/discrete_slider.h"
#include "ui/widgets/form_controls.h"
#include "ui/widgets/list_row.h"
#include "ui/widgets/radio_row.h"
#include "ui/widgets/section_label.h"
#include "ui/window_fixture.h"

namespace {

constexpr qint64 megabyte = 1024 * 1024;

class SettingsScreenTest : public WindowTest {
protected:
    // Hides the member of the same name in WindowTest. Mail requests are recorded here, while a
    // test that wants the base's recorder must write WindowTest::desktop.
    std::shared_ptr<RecordingLauncher> desktop = std::make_shared<RecordingLauncher>();

    // Opens the settings from the home screen's title bar, as the user does.
    SettingsScreen* openSettings() {
        // The launcher is assigned before start(), so the application comes up with the recording
        // one.
        launcher = desktop;
        start();
        QTest::mouseClick(find<QToolButton>("settingsButton"), Qt::LeftButton);
        return visible<SettingsScreen>("settingsScreen");
    }

    // Looks the settings up again at each call, so an expectation after a click sees the values as
    // they are then.
    const AppSettings& settings() { return registry->settings().current(); }

    QString rowSubtitle(const QString& rowName) { return find<ListRow>(rowName)->subtitle(); }

    // Null when the modal widget is not a ConfirmDialog, so callers assert on the result before
    // they use it.
    ConfirmDialog* dialog() { return qobject_cast<ConfirmDialog*>(waitForModal()); }
};

TEST_F(SettingsScreenTest, ShowsEverySectionInOrderWithTheBuildsVersion) {
    SettingsScreen* screen = openSettings();
    ASSERT_NE(screen, nullptr);
    QStringList sections;
    // findChildren() walks the object tree, so this compares the order of the labels in the tree,
    // not their positions on screen.
    for (SectionLabel* label : screen->findChildren<SectionLabel*>()) {
        sections.append(label->text());
    }
    EXPECT_EQ(sections,
              QStringList({"APPEARANCE", "CONVERSION DEFAULTS", "TEXT RECOGNITION", "PRESETS",
                           "PRIVACY", "OUTPUT", "STORAGE", "ABOUT", "SUPPORT"}));
    EXPECT_EQ(rowSubtitle("versionRow"), QString("Ferrowick 1.4.3"));
    // Nothing has been changed yet, so these are the defaults as the screen words them. Segment
    // numbers count from zero: 2 is the third audio quality, 0 is "System".
    EXPECT_EQ(shownText("imageQualityValue"), QString("85"));
    EXPECT_EQ(shownText("pdfDpiValue"), QString("150 DPI"));
    EXPECT_EQ(find<SegmentedButton>("audioQuality")->current(), 2);
    EXPECT_EQ(find<SegmentedButton>("themeSelector")->segment(0)->text(), QString("System"));
    EXPECT_EQ(find<SegmentedButton>("themeSelector")->current(), 0);
    EXPECT_TRUE(find<RadioRow>("location-alongsideSource")->isChecked());
    // While no folder is stored, the title of the custom row is an invitation to pick one.
    EXPECT_EQ(find<RadioRow>("location-custom")->title(), QString("Choose a folder..."));
    EXPECT_EQ(rowSubtitle("presetsRow"), QString("Only the built-ins so far"));
    EXPECT_EQ(find<QPushButton>("resetSettings")->text(), QString("Reset all settings"));

    QTest::mouseClick(find<QToolButton>("backButton"), Qt::LeftButton);
    EXPECT_TRUE(processEventsUntil([&] { return isShown("homeScreen"); }, 5000));
}

TEST_F(SettingsScreenTest, ImageQualitySliderReachesBothEnds) {
    openSettings();
    auto* slider = find<DiscreteSlider>("imageQualitySlider");
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_EQ(settings().defaultImageQuality, 1);
    EXPECT_EQ(shownText("imageQualityValue"), QString("1"));
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(settings().defaultImageQuality, 100);
    EXPECT_EQ(shownText("imageQualityValue"), QString("100"));
    // One step down from 100 gives 99, so the arrow keys move by single units here, unlike on the
    // resolution slider.
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(settings().defaultImageQuality, 99);
}

TEST_F(SettingsScreenTest, ResolutionSliderStepsToItsStopsAroundTheDefault) {
    openSettings();
    auto* slider = find<DiscreteSlider>("pdfDpiSlider");
    slider->setFocus();
    // The default sits between two stops; a step goes to the one in its direction.
    QTest::keyClick(slider, Qt::Key_Right);
    // The stops lie 41 apart, starting at 72: 72, 113, 154 and so on. From 150 a step right
    // therefore moves by only 4, to 154, and not by a full 41 to 191.
    EXPECT_EQ(settings().defaultPdfDpi, 154);
    EXPECT_EQ(shownText("pdfDpiValue"), QString("154 DPI"));
    // Puts the stored value back between two stops, so that Left is tried from 150 as well. The
    // stop below is 113, which is 37 away.
    registry->settings().setPdfDpi(150);
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(settings().defaultPdfDpi, 113);
    EXPECT_EQ(shownText("pdfDpiValue"), QString("113 DPI"));
}

TEST_F(SettingsScreenTest, DraggingTheResolutionSliderOnlyEverStoresStops) {
    openSettings();
    auto* slider = find<DiscreteSlider>("pdfDpiSlider");
    // Nine stops, 41 apart: 72 + 8 * 41 = 400, so both ends of the track are stops themselves.
    const std::set<int> stops = {72, 113, 154, 195, 236, 277, 318, 359, 400};
    std::set<int> stored;
    // Records the value at each change signal, which catches a value stored only briefly during
    // the drag as well as the final one.
    QObject::connect(&registry->settings(), &SettingsNotifier::changed,
                     [&] { stored.insert(settings().defaultPdfDpi); });
    // A drag passes every position of the track on its way, both ways.
    slider->setSliderDown(true);
    for (int position = 72; position <= 400; ++position) {
        slider->setSliderPosition(position);
    }
    for (int position = 400; position >= 72; --position) {
        slider->setSliderPosition(position);
    }
    slider->setSliderDown(false);
    // The set drops repeats, so equality proves two things: no value between stops was ever
    // stored, and the drag missed none of the stops.
    EXPECT_EQ(stored, stops);
    // The second sweep ends at the lowest position, so releasing the slider must leave the value
    // there.
    EXPECT_EQ(settings().defaultPdfDpi, 72);
}

TEST_F(SettingsScreenTest, ThemeChoiceRethemesTheWholeWindowLive) {
    openSettings();
    auto* theme = find<SegmentedButton>("themeSelector");
    QTest::mouseClick(theme->segment(2), Qt::LeftButton);
    EXPECT_EQ(settings().themeMode, ThemeMode::dark);
    // The setting is checked right after the click, but the theme gets time to follow, so the
    // colours are read only once AppTheme reports dark.
    EXPECT_TRUE(processEventsUntil([] { return AppTheme::current().dark; }, 5000));
    // rgb() reduces both colours to opaque 8-bit channels, so the way each QColor was built does
    // not matter. The window's palette is checked apart from the application's, as a widget can
    // hold a palette of its own.
    EXPECT_EQ(app->window().palette().color(QPalette::Window).rgb(),
              AppTheme::dark().surface.rgb());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).rgb(),
              AppTheme::dark().surface.rgb());

    // Going back to light shows that the change works in both directions and that nothing dark
    // stays behind in the window's palette.
    QTest::mouseClick(theme->segment(1), Qt::LeftButton);
    EXPECT_EQ(settings().themeMode, ThemeMode::light);
    EXPECT_TRUE(processEventsUntil([] { return !AppTheme::current().dark; }, 5000));
    EXPECT_EQ(app->window().palette().color(QPalette::Window).rgb(),
              AppTheme::light().surface.rgb());
    EXPECT_EQ(theme->current(), 1);
}

// One switch: the object name of its row, and a function that reads the setting it controls.
struct SwitchCase {
    const char* name;
    std::function<bool(const AppSettings&)> value;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe the
// parameter. Without it a failing case would be shown as raw bytes.
void PrintTo(const SwitchCase& row, std::ostream* out) {
    *out << row.name;
}

class SettingsSwitches : public SettingsScreenTest,
                         public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SettingsSwitches, WriteTheirSettingAtOnce) {
    openSettings();
    auto* row = find<SwitchRow>(GetParam().name);
    // The starting value is read, not assumed, so a changed default does not break the test. What
    // counts is that one click flips both the setting and the switch.
    const bool before = GetParam().value(settings());
    EXPECT_EQ(row->isChecked(), before);
    QTest::mouseClick(row->toggle(), Qt::LeftButton);
    EXPECT_EQ(GetParam().value(settings()), !before);
    EXPECT_EQ(row->isChecked(), !before);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SettingsSwitches,
    ::testing::Values(
        SwitchCase{"keepMetadataSwitch", [](const AppSettings& s) { return s.keepMetadata; }},
        SwitchCase{"autoOpenSwitch", [](const AppSettings& s) { return s.autoOpenAfterConvert; }},
        SwitchCase{"confirmLargeSwitch",
                   [](const AppSettings& s) { return s.confirmLargeBatches; }},
        SwitchCase{"hapticsSwitch", [](const AppSettings& s) { return s.hapticsEnabled; }}));

TEST_F(SettingsScreenTest, QualityRowsChooseThePresets) {
    openSettings();
    // The two rows get choices from opposite ends, so a row that wrote the other one's setting
    // would show up as a wrong value.
    QTest::mouseClick(find<SegmentedButton>("audioQuality")->segment(3), Qt::LeftButton);
    QTest::mouseClick(find<SegmentedButton>("videoQuality")->segment(0), Qt::LeftButton);
    EXPECT_EQ(settings().defaultAudioPreset, AudioQualityPreset::original);
    EXPECT_EQ(settings().defaultVideoPreset, AudioQualityPreset::low);
    EXPECT_EQ(find<SegmentedButton>("videoQuality")->segment(1)->text(), QString("Med"));
}

TEST_F(SettingsScreenTest, CancelledFolderPickKeepsTheEarlierLocation) {
    openSettings();
    // Starts from a location that is not the default, so that falling back to the default after
    // the cancelled pick would be noticed.
    QTest::mouseClick(find<RadioRow>("location-appFolder"), Qt::LeftButton);
    EXPECT_EQ(settings().outputLocation, OutputLocation::appFolder);

    // An empty optional makes the folder dialog answer as if the user had cancelled it.
    dialogs->nextDirectory.reset();
    QTest::mouseClick(find<RadioRow>("location-custom"), Qt::LeftButton);
    EXPECT_EQ(settings().outputLocation, OutputLocation::appFolder);
    EXPECT_FALSE(settings().customOutputDirectory.has_value());
    // The click landed on the custom row, so the check mark has to be back on the earlier one, in
    // step with the stored location.
    EXPECT_TRUE(find<RadioRow>("location-appFolder")->isChecked());
    EXPECT_FALSE(find<RadioRow>("location-custom")->isChecked());
}

// The length counts the whole path, including its leading slash.
struct FolderCase {
    const char* title;
    int length;
    bool shortened;
};

void PrintTo(const FolderCase& row, std::ostream* out) {
    *out << row.title;
}

class CustomFolderPaths : public SettingsScreenTest,
                          public ::testing::WithParamInterface<FolderCase> {};

TEST_P(CustomFolderPaths, ShowUnderTheCustomRowShortenedInTheMiddle) {
    openSettings();
    // A slash and length - 1 letters give exactly the wanted length. The Z ends up at index 31 of
    // the path and breaks the run of equal letters: with 49 characters it falls in the visible
    // tail, so a tail cut at the wrong place fails.
    const QString path = "/" + QString(GetParam().length - 1, 'a').replace(30, 1, "Z");
    dialogs->nextDirectory = path;
    QTest::mouseClick(find<RadioRow>("location-custom"), Qt::LeftButton);
    EXPECT_EQ(settings().outputLocation, OutputLocation::custom);
    EXPECT_EQ(settings().customOutputDirectory, path);
    EXPECT_TRUE(find<RadioRow>("location-custom")->isChecked());
    const QString shown = find<RadioRow>("location-custom")->subtitle();
    // 24 characters, the ellipsis and 23 more make 48, which is also the longest path shown whole.
    // At 49 the two characters at indexes 24 and 25 give way to the ellipsis.
    EXPECT_EQ(shown, GetParam().shortened ? path.left(24) + "…" + path.right(23) : path);

    // Another location keeps the folder, which still shows under the custom row.
    QTest::mouseClick(find<RadioRow>("location-alongsideSource"), Qt::LeftButton);
    EXPECT_EQ(settings().outputLocation, OutputLocation::alongsideSource);
    EXPECT_EQ(settings().customOutputDirectory, path);
    EXPECT_EQ(find<RadioRow>("location-custom")->subtitle(), shown);
    EXPECT_FALSE(find<RadioRow>("location-custom")->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Lengths, CustomFolderPaths,
                         ::testing::Values(FolderCase{"sixty characters", 60, true},
                                           FolderCase{"forty-nine characters", 49, true},
                                           FolderCase{"forty-eight characters", 48, false}));

struct SummaryCase {
    const char* title;
    std::vector<HistoryEntry> entries;
    QString subtitle;
};

void PrintTo(const SummaryCase& row, std::ostream* out) {
    *out << row.title;
}

class HistorySummaries : public SettingsScreenTest,
                         public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(HistorySummaries, FollowTheHistoryLive) {
    openSettings();
    EXPECT_EQ(rowSubtitle("historySummaryRow"), QString("No conversions recorded"));
    // The entries are added while the screen is open, so the row must update by itself and not
    // only when the screen is built.
    for (const HistoryEntry& entry : GetParam().entries) {
        registry->history().add(entry);
    }
    EXPECT_EQ(rowSubtitle("historySummaryRow"), GetParam().subtitle);
}

// In the first case each success saves 1 MB, 3 MB together, and the failure counts as an entry but
// adds no bytes. In the second, 3 MB became 4 MB, so the part about savings is left out instead of
// showing a negative amount. The third has no output size to compare.
INSTANTIATE_TEST_SUITE_P(
    Histories, HistorySummaries,
    ::testing::Values(
        SummaryCase{"three savings and a failure",
                    {historyEntry("a.jpg", MediaKind::image, 3 * megabyte, 2 * megabyte),
                     historyEntry("b.jpg", MediaKind::image, 2 * megabyte, 1 * megabyte),
                     failedEntry("c.mp3", MediaKind::audio, QString("Broken.")),
                     historyEntry("d.mov", MediaKind::video, 5 * megabyte, 4 * megabyte)},
                    "4 of 20 entries · 3.0 MB saved"},
        SummaryCase{"outputs larger overall",
                    {historyEntry("a.png", MediaKind::image, 1 * megabyte, 3 * megabyte),
                     historyEntry("b.png", MediaKind::image, 2 * megabyte, 1 * megabyte)},
                    "2 of 20 entries"},
        SummaryCase{"an entry without an output size",
                    {historyEntry("a.pdf", MediaKind::document, 4096, std::nullopt)},
                    "1 of 20 entries"}));

TEST_F(SettingsScreenTest, ResetAsksAndOnlyAnExplicitResetRestoresTheDefaults) {
    openSettings();
    // The theme, the quality and the folder all leave their defaults first, so that both keeping
    // and restoring them can be seen.
    QTest::mouseClick(find<SegmentedButton>("themeSelector")->segment(2), Qt::LeftButton);
    registry->settings().setImageQuality(40);
    dialogs->nextDirectory = QString("/home/someone/Converted");
    QTest::mouseClick(find<RadioRow>("location-custom"), Qt::LeftButton);

    // Cancel, then Escape: both keep everything.
    QTest::mouseClick(find<QPushButton>("resetSettings"), Qt::LeftButton);
    ConfirmDialog* confirm = dialog();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->windowTitle(), QString("Reset settings?"));
    EXPECT_EQ(confirm->noButton()->text(), QString("Cancel"));
    EXPECT_EQ(confirm->yesButton()->text(), QString("Reset"));
    QTest::mouseClick(confirm->noButton(), Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>("resetSettings"), Qt::LeftButton);
    confirm = dialog();
    ASSERT_NE(confirm, nullptr);
    QTest::keyClick(confirm, Qt::Key_Escape);
    // Waits until the dialog is gone before the settings are read and the button is clicked again,
    // because a modal dialog blocks input to the window beneath it.
    EXPECT_TRUE(processEventsUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(settings().themeMode, ThemeMode::dark);
    EXPECT_EQ(settings().defaultImageQuality, 40);

    QTest::mouseClick(find<QPushButton>("resetSettings"), Qt::LeftButton);
    confirm = dialog();
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm->yesButton(), Qt::LeftButton);
    // Compares the whole settings object with a fresh one. The widget checks that follow are
    // needed as well, since a reset could store the defaults and leave the screen showing the old
    // choices.
    EXPECT_EQ(settings(), AppSettings());
    EXPECT_EQ(find<SegmentedButton>("themeSelector")->current(), 0);
    EXPECT_EQ(shownText("imageQualityValue"), QString("85"));
    EXPECT_TRUE(find<RadioRow>("location-alongsideSource")->isChecked());
    // A reset also forgets the chosen folder, whereas picking another location keeps it.
    EXPECT_EQ(find<RadioRow>("location-custom")->subtitle(), QString());
}

TEST_F(SettingsScreenTest, SupportRowOpensTheMailClientOrNamesTheAddress) {
    openSettings();
    QTest::mouseClick(find<ListRow>("supportRow"), Qt::LeftButton);
    // Asserts, so that first() below is never called on an empty list.
    ASSERT_TRUE(processEventsUntil([&] { return desktop->composed().size() == 1; }, 5000));
    EXPECT_EQ(desktop->composed().first(), Helpers::mailtoUri());
    // The second click needs the row enabled again, because a disabled widget ignores the mouse.
    EXPECT_TRUE(processEventsUntil([&] { return find<ListRow>("supportRow")->isEnabled(); }));
    EXPECT_EQ(snack(), QString());

    // Now the launcher reports that no mail client opened, and the address has to appear in the
    // message instead.
    desktop->composeAnswer = false;
    QTest::mouseClick(find<ListRow>("supportRow"), Qt::LeftButton);
    EXPECT_TRUE(processEventsUntil([&] { return !snack().isEmpty(); }, 5000));
    EXPECT_EQ(snack(),
              QString("No e-mail app could be opened. Please write to support@ferrowick.app for "
                      "help."));
}

TEST_F(SettingsScreenTest, ClearingTemporaryFilesSaysSoWhenDone) {
    openSettings();
    QTest::mouseClick(find<ListRow>("clearTempRow"), Qt::LeftButton);
    EXPECT_TRUE(processEventsUntil([&] { return !snack().isEmpty(); }, 10000));
    EXPECT_EQ(snack(), QString("Temporary files cleared."));
    // Checked without waiting: by the time the message shows, the row must already be usable
    // again.
    EXPECT_TRUE(find<ListRow>("clearTempRow")->isEnabled());
}

TEST_F(SettingsScreenTest, OpenOutputFolderShowsTheAppsOwnFolderWhateverTheLocation) {
    openSettings();
    // The stored location points elsewhere on purpose, so revealing the chosen folder in place of
    // the app's own would fail.
    registry->settings().setOutputLocation(OutputLocation::custom, QDir::tempPath());
    QTest::mouseClick(find<ListRow>("openOutputFolderRow"), Qt::LeftButton);
    EXPECT_EQ(WindowTest::desktop->revealed,
              QStringList{registry->fileService().defaultOutputDirectory()});
}

TEST_F(SettingsScreenTest, RecognitionLanguagesChooseAmongTheInstalledOnes) {
    // Language data as Debian's tesseract-ocr-* packages install it; orientation data is no
    // language.
    const QString data = folder.makeFolder("tessdata");
    for (const char* name : {"deu", "eng", "chi_sim", "osd"}) {
        folder.write(QStringLiteral("tessdata/%1.traineddata").arg(name));
    }
    TesseractEngine::Locations locations = TesseractEngine::Locations::standard();
    // Only the data directory is replaced; the other standard locations stay.
    locations.dataDirectory = data;
    // Has to come before openSettings(), which starts the application.
    ocrEngine = std::make_shared<TesseractEngine>(locations);
    openSettings();

    QStringList chips;
    for (ChoiceChip* chip :
         find<QWidget>("recognitionLanguagesCard")->findChildren<ChoiceChip*>()) {
        chips.append(chip->text());
    }
    // After the automatic chip the order follows the language codes chi_sim, deu, eng and not the
    // labels, which is why German precedes English. The osd file gives no chip.
    EXPECT_EQ(chips, QStringList({"Automatic (English + desktop language)", "Chinese (chi_sim)",
                                  "German", "English"}));
    EXPECT_TRUE(find<ChoiceChip>("ocrLanguage-automatic")->isSelected());

    // Each tap adds or removes one language, kept in the data's order; none left is automatic.
    const struct {
        // The code of the chip to tap and the setting expected afterwards. Tapping deu second
        // still stores "deu+eng", because deu comes first in the data; tapping eng again leaves
        // "deu", and the last tap empties the setting.
        const char* tap;
        const char* stored;
    } taps[] = {{"eng", "eng"}, {"deu", "deu+eng"}, {"eng", "deu"}, {"deu", ""}};
    for (const auto& step : taps) {
        SCOPED_TRACE(step.tap);
        QTest::mouseClick(find<ChoiceChip>(QStringLiteral("ocrLanguage-%1").arg(step.tap)),
                          Qt::LeftButton);
        EXPECT_EQ(settings().ocrLanguages, QString(step.stored));
        EXPECT_EQ(find<ChoiceChip>("ocrLanguage-automatic")->isSelected(),
                  QString(step.stored).isEmpty());
    }

    // With two languages selected, one tap on the automatic chip must clear both at once.
    registry->settings().setOcrLanguages("eng+deu");
    QTest::mouseClick(find<ChoiceChip>("ocrLanguage-automatic"), Qt::LeftButton);
    EXPECT_EQ(settings().ocrLanguages, QString());
    EXPECT_FALSE(find<ChoiceChip>("ocrLanguage-eng")->isSelected());
}

TEST_F(SettingsScreenTest, PresetsCardCountsTheUsersPresetsAndOpensTheManager) {
    openSettings();
    // A built-in serves as the template for two presets of the user's own. The row counts just
    // those two.
    ConversionPreset mine = BuiltInPresets::forFamily(MediaKind::image).front();
    registry->presets().add(mine.copyWith({.name = QString("Mine")}));
    registry->presets().add(mine.copyWith({.name = QString("Also mine")}));
    EXPECT_EQ(rowSubtitle("presetsRow"), QString("2 of your own, plus the built-ins"));
    QTest::mouseClick(find<ListRow>("presetsRow"), Qt::LeftButton);
    auto* manager = visible<PresetManagerScreen>("presetManagerScreen");
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(isShown("settingsScreen"));
}

}  // namespace
