/*
 * Drives the preset manager in a real window and compares what the user sees with what the
 * registry stores. A shared fixture opens the screen by way of the settings, adds presets straight
 * to the registry, and works the tiles' menus and the modal dialogs. The tests open the screen
 * before they add presets, so they also cover how it follows changes made behind it. Tile names
 * are read after pending events have run, and dialogs are waited for both on opening and on
 * closing.
 */
#include "ui/screens/presets/preset_manager_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "ui/screens/presets/user_preset_tile.h"
#include "ui/widgets/card.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/list_row.h"
#include "ui/widgets/preset_name_prompt.h"
#include "ui/widgets/section_header.h"
#include "ui/widgets/section_label.h"
#include "ui/window_fixture.h"

namespace {

// Keeps two views apart: userNames reads the registry and tileNames reads the screen. A test that
// checks both can tell a wrong store from a wrong display.
class PresetManagerTest : public WindowTest {
protected:
    // Opens the manager the way the user does: settings, then the presets card.
    PresetManagerScreen* openManager() {
        start();
        QTest::mouseClick(find<QToolButton>("settingsButton"), Qt::LeftButton);
        // The presets row is looked up on the settings screen, so the first click has to take
        // effect before the second one.
        QCoreApplication::processEvents();
        QTest::mouseClick(find<ListRow>("presetsRow"), Qt::LeftButton);
        return visible<PresetManagerScreen>("presetManagerScreen");
    }

    // A user preset made from a built-in one of the kind, under a new name.
    ConversionPreset addPreset(const QString& name, MediaKind kind = MediaKind::image) {
        // Takes the first built-in preset of the kind, so each kind used here needs at least one.
        // The copy is held by value and stays valid even if forFamily returns a temporary list.
        const ConversionPreset base = BuiltInPresets::forFamily(kind).front();
        return registry->presets().add(base.copyWith({.name = name}));
    }

    // Names in the registry's own order, which the tests expect to be newest first: adding "Keep
    // me" and then "Drop me" gives "Drop me", "Keep me".
    QStringList userNames() const {
        QStringList names;
        for (const ConversionPreset& preset : registry->presets().userPresets()) {
            names.append(preset.name);
        }
        return names;
    }

    // Lets pending events run first, so the tiles can catch up with the registry before their
    // names are read.
    QStringList tileNames(PresetManagerScreen* screen) const {
        QCoreApplication::processEvents();
        QStringList names;
        for (UserPresetTile* tile : screen->userTiles()) {
            names.append(tile->name());
        }
        return names;
    }

    QString headerSubtitle() const {
        return find<SectionHeader>("userPresetsHeader")->subtitleLabel()->text();
    }

    // Picks an entry of a tile's actions menu.
    void chooseFromMenu(UserPresetTile* tile, const QString& entry) {
        // A click as the button sees it; synthesised mouse clicks on the same spot in quick
        // succession would read as a double click.
        tile->menuButton()->click();
        // Filled in by the wait below, and still null if no visible menu turns up in time. The
        // search covers this tile's children alone, so another tile's menu is not picked up.
        QMenu* menu = nullptr;
        processEventsUntil(
            [&] {
                // Menus closed before wait for their deferred deletion; the open one counts.
                for (QMenu* candidate : tile->findChildren<QMenu*>("presetMenu")) {
                    if (candidate->isVisible()) {
                        menu = candidate;
                    }
                }
                return menu != nullptr;
            },
            5000);
        // A failed ASSERT leaves only this helper, not the test that called it. The callers stop
        // at their own null check on the dialog they expect next.
        ASSERT_NE(menu, nullptr);
        QStringList entries;
        for (QAction* action : menu->actions()) {
            entries.append(action->text());
        }
        // Compares the whole list, so an added, missing or reordered entry fails here before
        // anything is triggered.
        ASSERT_EQ(entries, QStringList({"Rename", "Delete"}));
        for (QAction* action : menu->actions()) {
            if (action->text() == entry) {
                action->trigger();
            }
        }
        // Triggering the action directly is not a click inside the menu, so the popup does not
        // close by itself.
        menu->close();
    }

    // Gives null both when no modal widget came up and when it is of another class, so callers
    // must check the result before using it.
    template <typename Dialog>
    Dialog* openDialog() {
        return qobject_cast<Dialog*>(waitForModal());
    }

    // Looks at the whole application, not one dialog, so it also catches a second dialog left
    // open. Call it before reading results, as closing may need the event loop.
    void waitUntilNoDialog() {
        ASSERT_TRUE(
            processEventsUntil([] { return QApplication::activeModalWidget() == nullptr; }, 5000));
    }
};

TEST_F(PresetManagerTest, WithoutPresetsShowsTheHintAndTheBuiltInsByKind) {
    PresetManagerScreen* screen = openManager();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(headerSubtitle(), QString("Nothing saved yet."));
    EXPECT_TRUE(isShown("presetsEmptyHint"));
    EXPECT_EQ(shownText("emptyHintText"),
              QString("Set up a conversion on the home screen and choose Save next to the preset "
                      "row to keep the settings for next time."));
    EXPECT_FALSE(isShown("deleteAllPresets"));

    QStringList kinds;
    for (SectionLabel* label : find<QWidget>("builtInPresets")->findChildren<SectionLabel*>()) {
        kinds.append(label->text());
    }
    EXPECT_EQ(kinds, QStringList({"IMAGE", "DOCUMENT", "AUDIO", "VIDEO"}));
    // Pairs each card's object name with its exact titles in order. The card name is also printed
    // on a mismatch, to show which group differs.
    const std::pair<const char*, QStringList> groups[] = {
        {"builtIn-image", {"Web Ready Image", "Email-friendly Image", "Print-quality Image"}},
        {"builtIn-document", {"PDF Pages for Print", "PDF Pages for Web"}},
        {"builtIn-audio", {"Loudness Normalized Audio", "Podcast Voice", "Lossless Archive"}},
        {"builtIn-video",
         {"Discord-friendly Video (25 MB target)", "Web Video (720p)", "Small Video (480p)"}}};
    for (const auto& [card, names] : groups) {
        QStringList shown;
        for (ListRow* row : find<Card>(card)->findChildren<ListRow*>("builtInPreset")) {
            shown.append(row->title());
            // Built-in presets are for reading only: their rows must not react to clicks.
            EXPECT_FALSE(row->isClickable());
        }
        EXPECT_EQ(shown, names) << card;
    }
    const ListRow* web = find<Card>("builtIn-image")->findChildren<ListRow*>("builtInPreset")[0];
    EXPECT_EQ(web->subtitle(), BuiltInPresets::forFamily(MediaKind::image)[0].description());
}

// The second preset is of another kind, which shows that the order goes by age and not by kind.
TEST_F(PresetManagerTest, FollowsTheUsersPresetsNewestFirst) {
    PresetManagerScreen* screen = openManager();
    addPreset("First");
    addPreset("Second", MediaKind::audio);
    EXPECT_EQ(tileNames(screen), QStringList({"Second", "First"}));
    EXPECT_EQ(headerSubtitle(), QString("2 saved on this device."));
    EXPECT_FALSE(isShown("presetsEmptyHint"));
    EXPECT_EQ(visible<QToolButton>("deleteAllPresets")->toolTip(), QString("Delete all of mine"));
    UserPresetTile* tile = screen->userTiles().front();
    EXPECT_EQ(tile->description(), registry->presets().userPresets().front().description());
    EXPECT_EQ(tile->menuButton()->toolTip(), QString("Preset actions"));
}

// One way to end the rename dialog: the text typed, whether it is confirmed, and the name the
// registry should then hold.
struct RenameCase {
    const char* title;
    QString typed;
    bool confirm;  // otherwise cancelled
    QString stored;
};

// GoogleTest finds this by argument-dependent lookup and prints the title for a failing case.
// Without it the struct would be printed as raw bytes.
void PrintTo(const RenameCase& row, std::ostream* out) {
    *out << row.title;
}

class PresetRenames : public PresetManagerTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(PresetRenames, StoreOnlyAConfirmedNonBlankName) {
    PresetManagerScreen* screen = openManager();
    addPreset("Older");
    addPreset("Weekly photos");
    chooseFromMenu(screen->userTiles().front(), "Rename");
    auto* prompt = openDialog<PresetNamePrompt>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->windowTitle(), QString("Rename preset"));
    EXPECT_EQ(prompt->field()->text(), QString("Weekly photos"));
    EXPECT_EQ(prompt->focusWidget(), prompt->field());
    EXPECT_EQ(prompt->confirmButton()->text(), QString("Rename"));
    // Replaces the old name that the prompt starts with, so the typed text is the complete new
    // name.
    prompt->field()->setText(GetParam().typed);
    if (GetParam().confirm) {
        QTest::keyClick(prompt->field(), Qt::Key_Return);
    } else {
        QTest::mouseClick(prompt->cancelButton(), Qt::LeftButton);
    }
    waitUntilNoDialog();
    // The renamed preset keeps its place.
    EXPECT_EQ(userNames(), QStringList({GetParam().stored, "Older"}));
    EXPECT_EQ(tileNames(screen), QStringList({GetParam().stored, "Older"}));
}

// Spaces around a name are trimmed, so "  Holiday  " is stored as "Holiday". Three spaces trim to
// nothing, and the old name "Weekly photos" stays even though Return was pressed.
INSTANTIATE_TEST_SUITE_P(
    Names, PresetRenames,
    ::testing::Values(RenameCase{"a new name", "Holiday", true, "Holiday"},
                      RenameCase{"surrounding spaces", "  Holiday  ", true, "Holiday"},
                      RenameCase{"only spaces", "   ", true, "Weekly photos"},
                      RenameCase{"cancelled", "Holiday", false, "Weekly photos"}));

TEST_F(PresetManagerTest, DeleteRemovesOnlyAfterAnExplicitDelete) {
    PresetManagerScreen* screen = openManager();
    addPreset("Keep me");
    addPreset("Drop me");

    // Escape stands for tapping outside the dialog; the Cancel button answers no as well.
    for (const bool escape : {true, false}) {
        // The tile is fetched anew on each round. "Drop me" was added last, so it is the front
        // tile for as long as nothing is deleted.
        chooseFromMenu(screen->userTiles().front(), "Delete");
        auto* confirm = openDialog<ConfirmDialog>();
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->windowTitle(), QString("Delete \"Drop me\"?"));
        EXPECT_EQ(confirm->findChild<QLabel*>("confirmText")->text(),
                  QString("Only the preset is removed. Converted files are untouched."));
        if (escape) {
            QTest::keyClick(confirm, Qt::Key_Escape);
        } else {
            QTest::mouseClick(confirm->noButton(), Qt::LeftButton);
        }
        waitUntilNoDialog();
        EXPECT_EQ(userNames(), QStringList({"Drop me", "Keep me"}));
    }

    chooseFromMenu(screen->userTiles().front(), "Delete");
    auto* confirm = openDialog<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->yesButton()->text(), QString("Delete"));
    QTest::mouseClick(confirm->yesButton(), Qt::LeftButton);
    waitUntilNoDialog();
    EXPECT_EQ(userNames(), QStringList({"Keep me"}));
    EXPECT_EQ(tileNames(screen), QStringList({"Keep me"}));
    EXPECT_EQ(headerSubtitle(), QString("1 saved on this device."));
}

TEST_F(PresetManagerTest, DeleteAllEmptiesTheListAndHidesItself) {
    PresetManagerScreen* screen = openManager();
    addPreset("One");
    addPreset("Two");
    addPreset("Three");

    QTest::mouseClick(visible<QToolButton>("deleteAllPresets"), Qt::LeftButton);
    auto* confirm = openDialog<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->windowTitle(), QString("Delete all 3 presets?"));
    EXPECT_EQ(confirm->findChild<QLabel*>("confirmText")->text(),
              QString("The built-in presets stay. Only your own are removed."));
    QTest::mouseClick(confirm->noButton(), Qt::LeftButton);
    waitUntilNoDialog();
    // Answering no must leave all three presets, which the second round then deletes.
    EXPECT_EQ(userNames().size(), 3);

    QTest::mouseClick(visible<QToolButton>("deleteAllPresets"), Qt::LeftButton);
    // The first dialog is closed by now, so the pointer must be set to the new one before its
    // buttons are used.
    confirm = openDialog<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->yesButton()->text(), QString("Delete all"));
    QTest::mouseClick(confirm->yesButton(), Qt::LeftButton);
    waitUntilNoDialog();
    EXPECT_TRUE(userNames().isEmpty());
    EXPECT_TRUE(tileNames(screen).isEmpty());
    EXPECT_EQ(headerSubtitle(), QString("Nothing saved yet."));
    EXPECT_FALSE(isShown("deleteAllPresets"));
    EXPECT_TRUE(isShown("presetsEmptyHint"));
}

}  // namespace
