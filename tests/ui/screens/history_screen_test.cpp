/*
 * Drives the history page through the app's window and checks it against the history store behind
 * it. Each test calls openHistory, which starts the app, fills the store and clicks through from
 * the home page. The tests then act by mouse on chips, tiles and the action sheet, and read back
 * both the widgets and registry->history(). Outputs made by withOutput are files on disk, so a
 * test can show that forgetting an entry leaves its file alone. Open and share requests end in a
 * recording launcher, which notes the paths and gives the answer a test has set.
 */
#include "ui/screens/history/history_screen.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "support/history_fixtures.h"
#include "support/recording_launcher.h"
#include "ui/screens/history/history_filter_bar.h"
#include "ui/screens/history/history_tile.h"
#include "ui/theme/material_icons.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/form_controls.h"
#include "ui/widgets/glyph_icon.h"
#include "ui/widgets/list_row.h"
#include "ui/widgets/size_delta_badge.h"
#include "ui/window_fixture.h"

namespace {

class HistoryScreenTest : public WindowTest {
protected:
    // Kept by the fixture as well as handed to the app, so a test can set the next open answer and
    // read the recorded paths afterwards.
    std::shared_ptr<RecordingLauncher> desktop = std::make_shared<RecordingLauncher>();

    // Records the entries oldest first, so the first one given ends up at the bottom, then
    // opens the history from the home screen's title bar.
    HistoryScreen* openHistory(const std::vector<HistoryEntry>& oldestFirst = {}) {
        // Assigned before start() so that the recording launcher is in place when the app comes
        // up. The entries go in after start(), through the registry of the running app.
        launcher = desktop;
        start();
        for (const HistoryEntry& entry : oldestFirst) {
            registry->history().add(entry);
        }
        QTest::mouseClick(find<QToolButton>("historyButton"), Qt::LeftButton);
        return visible<HistoryScreen>("historyScreen");
    }

    // Pending events run first, so a rebuild of the chips that was queued by a store change is
    // done before the texts are read.
    QStringList chips(HistoryScreen* screen) const {
        QCoreApplication::processEvents();
        return screen->findChild<HistoryFilterBar*>()->chipTexts();
    }

    // std::nullopt asks for the All chip, the one that lifts the filter.
    ChoiceChip* chip(HistoryScreen* screen, std::optional<MediaKind> kind) const {
        return screen->findChild<HistoryFilterBar*>()->chipFor(kind);
    }

    // Keeps the order of the tiles on the page, so one comparison checks both the filtering and
    // the sorting. Like chips(), it lets pending events run before it reads.
    QStringList shownNames(HistoryScreen* screen) const {
        QCoreApplication::processEvents();
        QStringList names;
        for (HistoryTile* tile : screen->shownTiles()) {
            names.append(tile->entry().inputName);
        }
        return names;
    }

    // The first match wins, so input names have to be unique within a test. When nothing matches,
    // a failure with the name is recorded and null is returned; ADD_FAILURE does not end the test
    // by itself.
    HistoryTile* tileNamed(HistoryScreen* screen, const QString& name) const {
        for (HistoryTile* tile : screen->shownTiles()) {
            if (tile->entry().inputName == name) {
                return tile;
            }
        }
        ADD_FAILURE() << "no tile " << name.toStdString();
        return nullptr;
    }

    // Searches the whole window and takes the first empty state that is on view. isVisible() is
    // also false when a parent is hidden, so one on a covered page does not count. An empty string
    // means that none is showing.
    QString emptyTitle() const {
        QCoreApplication::processEvents();
        for (EmptyState* state : app->window().findChildren<EmptyState*>()) {
            if (state->isVisible()) {
                return state->title();
            }
        }
        return {};
    }

    // Reads the store and not the widgets. Comparing it with shownNames() tells an entry that is
    // gone apart from one that is merely filtered out.
    QStringList entryNames() const {
        QStringList names;
        for (const HistoryEntry& entry : registry->history().entries()) {
            names.append(entry.inputName);
        }
        return names;
    }

    // A finished entry whose output is a real file in the test folder.
    HistoryEntry withOutput(const QString& name, MediaKind kind = MediaKind::image) {
        // The recorded output size and the size of the file written below are both 600 bytes, so
        // entry and disk agree. For "photo.jpg" the file is named "photo.jpg.out.png".
        HistoryEntry entry = historyEntry(name, kind, 1000, 600);
        entry.outputPath = file(name + ".out.png", 600);
        return entry;
    }

    bool sheetShown() const { return isShown("historyActions"); }
};

TEST_F(HistoryScreenTest, EmptyHistoryExplainsItselfWithoutAClearAction) {
    HistoryScreen* screen = openHistory();
    ASSERT_NE(screen, nullptr);
    auto* empty = visible<EmptyState>("noHistory");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->title(), QString("No conversions yet"));
    EXPECT_EQ(empty->message(),
              QString("Converted files show up here so you can find them again. History is stored "
                      "on this device and nowhere else."));
    // With no entries there is nothing to clear or filter, so neither control is on view.
    EXPECT_FALSE(isShown("clearHistory"));
    EXPECT_FALSE(isShown("historyFilterBar"));
}

TEST_F(HistoryScreenTest, FilterChipsCountEachKindInOrderOfTheNewest) {
    // Given oldest first, c, b, a come out on the page as a, b, c. The Image chip leads because
    // the newest entry, a.jpg, is an image, and its count of 2 covers a.jpg and c.jpg.
    HistoryScreen* screen = openHistory({historyEntry("c.jpg", MediaKind::image, 10, 5),
                                         historyEntry("b.mp3", MediaKind::audio, 10, 5),
                                         historyEntry("a.jpg", MediaKind::image, 10, 5)});
    EXPECT_EQ(chips(screen), QStringList({"All", "Image (2)", "Audio (1)"}));
    EXPECT_TRUE(chip(screen, std::nullopt)->isSelected());
    EXPECT_EQ(shownNames(screen), QStringList({"a.jpg", "b.mp3", "c.jpg"}));

    QTest::mouseClick(chip(screen, MediaKind::image), Qt::LeftButton);
    EXPECT_EQ(shownNames(screen), QStringList({"a.jpg", "c.jpg"}));
    // Tapping the chosen chip again keeps it chosen.
    QTest::mouseClick(chip(screen, MediaKind::image), Qt::LeftButton);
    EXPECT_TRUE(chip(screen, MediaKind::image)->isSelected());
    EXPECT_FALSE(chip(screen, std::nullopt)->isSelected());

    // A new entry of another kind puts its kind first; the filter stays.
    registry->history().add(historyEntry("d.mov", MediaKind::video, 10, 5));
    // d.mov is now the newest entry, so Video moves to the front and the other kinds keep their
    // order. The chips count the whole history, which is why Video (1) appears although the image
    // filter keeps d.mov off the page.
    EXPECT_EQ(chips(screen), QStringList({"All", "Video (1)", "Image (2)", "Audio (1)"}));
    EXPECT_EQ(shownNames(screen), QStringList({"a.jpg", "c.jpg"}));
    QTest::mouseClick(chip(screen, std::nullopt), Qt::LeftButton);
    EXPECT_EQ(shownNames(screen), QStringList({"d.mov", "a.jpg", "b.mp3", "c.jpg"}));
}

TEST_F(HistoryScreenTest, RemovingTheLastEntryOfTheFilteredKindLeavesNothingInThisCategory) {
    HistoryScreen* screen = openHistory({historyEntry("a.jpg", MediaKind::image, 10, 5),
                                         historyEntry("b.mp3", MediaKind::audio, 10, 5)});
    QTest::mouseClick(chip(screen, MediaKind::audio), Qt::LeftButton);
    ASSERT_EQ(shownNames(screen), QStringList({"b.mp3"}));
    // This takes away the only audio entry while the audio filter is on. The filter is not reset:
    // a.jpg is still in the store but not on the page, even though the Audio chip itself is gone.
    QTest::mouseClick(tileNamed(screen, "b.mp3")->removeButton(), Qt::LeftButton);
    EXPECT_EQ(entryNames(), QStringList({"a.jpg"}));
    EXPECT_TRUE(shownNames(screen).isEmpty());
    // A filter without matches has its own title, distinct from the one for a history with no
    // entries at all.
    EXPECT_EQ(emptyTitle(), QString("Nothing in this category"));
    EXPECT_EQ(find<EmptyState>("nothingInCategory")->message(), QString());
    EXPECT_EQ(chips(screen), QStringList({"All", "Image (1)"}));

    QTest::mouseClick(chip(screen, std::nullopt), Qt::LeftButton);
    EXPECT_EQ(shownNames(screen), QStringList({"a.jpg"}));
    EXPECT_FALSE(isShown("nothingInCategory"));
}

// One row of the table below: an entry and the texts its tile must show. A failed entry swaps the
// kind's glyph and colour for the error ones, and its detail line holds a message in place of the
// sizes.
struct RowCase {
    const char* title;
    HistoryEntry entry;
    QString pill;
    QString detail;
    QString badge;  // empty: no badge
    bool failed;
};

// GoogleTest finds this overload by argument lookup and prints the title when a row fails, in
// place of the raw bytes of the struct.
void PrintTo(const RowCase& row, std::ostream* out) {
    *out << row.title;
}

// Both formats are pdf, so a format name would say little; the pill shows the operation, "MERGE".
// The sizes work out as 3000 / 1024 = 2.9 KB and 2500 / 1024 = 2.4 KB, and 500 of 3000 bytes saved
// rounds to -17%.
HistoryEntry mergeEntry() {
    HistoryEntry entry = historyEntry("2 PDFs", MediaKind::document, 3000, 2500);
    entry.inputFormatId = entry.outputFormatId = "pdf";
    entry.operation = "merge";
    return entry;
}

class HistoryRows : public HistoryScreenTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(HistoryRows, ShowPillSizesAndOutcome) {
    // The table is built when the program starts; the entry is recorded now.
    HistoryEntry entry = GetParam().entry;
    entry.timestamp = QDateTime::currentDateTime();
    HistoryScreen* screen = openHistory({entry});
    HistoryTile* tile = tileNamed(screen, GetParam().entry.inputName);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->pillText(), GetParam().pill);
    EXPECT_EQ(tile->detail(), GetParam().detail);
    // isVisibleTo() asks whether the badge would show if the tile did, so the answer does not
    // depend on the window or the scroll position.
    EXPECT_EQ(tile->sizeBadge()->isVisibleTo(tile), !GetParam().badge.isEmpty());
    if (!GetParam().badge.isEmpty()) {
        EXPECT_EQ(tile->sizeBadge()->text(), GetParam().badge);
    }
    const MediaKind kind = GetParam().entry.outputKind;
    // A failure shows the error glyph whatever the kind; otherwise the glyph follows the output's
    // kind.
    EXPECT_EQ(tile->kindTile()->glyph(),
              GetParam().failed ? MaterialIcons::error : MaterialIcons::forKind(kind));
    EXPECT_EQ(tile->kindTile()->tileFill(),
              GetParam().failed ? ColorRole::errorContainer : KindRoles::of(kind).container);
    EXPECT_EQ(tile->timeText(), QString("just now"));
}

// Sizes below 1024 stay in bytes, so 1000 reads "1000 B", while 1120 / 1024 = 1.09 reads "1.1 KB".
// The badge compares output with input: 600 against 1000 is -40%, 1120 against 1000 is +12%. An
// unknown output size reads "0 B" and gets no badge, and a failure without a text falls back to
// "Failed".
INSTANTIATE_TEST_SUITE_P(
    Entries, HistoryRows,
    ::testing::Values(
        RowCase{"a smaller output", historyEntry("photo.jpg", MediaKind::image, 1000, 600), "PNG",
                "1000 B → 600 B", "-40% smaller", false},
        RowCase{"a larger output", historyEntry("song.wav", MediaKind::audio, 1000, 1120), "PNG",
                "1000 B → 1.1 KB", "+12% larger", false},
        RowCase{"no output size", historyEntry("clip.mov", MediaKind::video, 2048, std::nullopt),
                "PNG", "2.0 KB → 0 B", "", false},
        RowCase{"a PDF merge", mergeEntry(), "MERGE", "2.9 KB → 2.4 KB", "-17% smaller", false},
        RowCase{"a failure without a text",
                failedEntry("broken.jpg", MediaKind::image, std::nullopt), "PNG", "Failed", "",
                true},
        RowCase{"a failure with its text",
                failedEntry("bad.mp3", MediaKind::audio, QString("The file could not be read.")),
                "PNG", "The file could not be read.", "", true}));

TEST_F(HistoryScreenTest, RowsSayHowLongAgo) {
    // The last argument is the age in minutes: 180 becomes "3h ago" and 5 becomes "5m ago".
    HistoryScreen* screen = openHistory({historyEntry("old.jpg", MediaKind::image, 10, 5, 180),
                                         historyEntry("new.jpg", MediaKind::image, 10, 5, 5)});
    EXPECT_EQ(tileNamed(screen, "new.jpg")->timeText(), QString("5m ago"));
    EXPECT_EQ(tileNamed(screen, "old.jpg")->timeText(), QString("3h ago"));
}

TEST_F(HistoryScreenTest, RelativeTimesMoveOnWhileTheScreenStaysOpen) {
    HistoryEntry entry = historyEntry("ticking.jpg", MediaKind::image, 10, 5);
    // At 44 seconds the text is still "just now", but close to the point where it changes. Soon
    // after, it becomes "0m ago", because the minutes are cut down to a whole number and not
    // rounded up.
    entry.timestamp = QDateTime::currentDateTime().addSecs(-44);
    HistoryScreen* screen = openHistory({entry});
    EXPECT_EQ(tileNamed(screen, "ticking.jpg")->timeText(), QString("just now"));
    // The screen's own refresh, run sooner than its once-a-minute pace so the test is quick.
    QTimer& refresh = screen->timeRefresh();
    EXPECT_TRUE(refresh.isActive());
    EXPECT_LE(refresh.interval(), 60000);
    // Setting the interval of a running QTimer restarts it with the new value, so the next tick
    // comes after 50 ms.
    refresh.setInterval(50);
    EXPECT_TRUE(processEventsUntil(
        [&] { return tileNamed(screen, "ticking.jpg")->timeText() == QString("0m ago"); }, 10000));
}

TEST_F(HistoryScreenTest, CloseButtonForgetsTheEntryAndKeepsTheFile) {
    const HistoryEntry kept = withOutput("kept.jpg");
    HistoryScreen* screen = openHistory({kept, withOutput("gone.jpg")});
    HistoryTile* tile = tileNamed(screen, "gone.jpg");
    ASSERT_NE(tile, nullptr);
    // Copied before the click, because removing the entry also takes its tile off the page.
    const QString output = *tile->entry().outputPath;
    QTest::mouseClick(tile->removeButton(), Qt::LeftButton);
    // The close button sits on a tile that reacts to taps itself. Its click must neither ask for
    // confirmation nor open the action sheet.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(sheetShown());
    EXPECT_EQ(entryNames(), QStringList({"kept.jpg"}));
    EXPECT_EQ(shownNames(screen), QStringList({"kept.jpg"}));
    EXPECT_TRUE(QFile::exists(output));
}

TEST_F(HistoryScreenTest, TappingAnEntryWithoutItsFileSaysSoAndOpensNoSheet) {
    HistoryEntry moved = withOutput("moved.jpg");
    HistoryEntry noOutput = failedEntry("failed.jpg", MediaKind::image, std::nullopt);
    HistoryScreen* screen = openHistory({moved, noOutput});
    // Deleted only once the page is open, so the tap has to look at the disk as it is now and not
    // rely on what was true when the tile was made.
    QFile::remove(*moved.outputPath);

    // An entry that never had an output is passed over in silence. It is tapped first, while no
    // message from the other tile can be on view.
    QTest::mouseClick(tileNamed(screen, "failed.jpg"), Qt::LeftButton);
    EXPECT_FALSE(sheetShown());
    EXPECT_EQ(snack(), QString());

    QTest::mouseClick(tileNamed(screen, "moved.jpg"), Qt::LeftButton);
    EXPECT_EQ(snack(), QString("That file is no longer where it was."));
    EXPECT_FALSE(sheetShown());
}

// One answer of the launcher and the message it must lead to. An empty snack means the user is
// told nothing.
struct OpenCase {
    const char* title;
    DesktopLauncher::OpenAnswer answer;
    QString snack;
};

void PrintTo(const OpenCase& row, std::ostream* out) {
    *out << row.title;
}

class HistoryOpens : public HistoryScreenTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(HistoryOpens, OpenFromTheSheetReportsWhatWentWrong) {
    const HistoryEntry entry = withOutput("photo.jpg");
    HistoryScreen* screen = openHistory({entry});
    desktop->openAnswer = GetParam().answer;
    QTest::mouseClick(tileNamed(screen, "photo.jpg"), Qt::LeftButton);
    ASSERT_TRUE(sheetShown());
    EXPECT_EQ(find<ListRow>("sheetRemove")->subtitle(), QString("The file itself is kept"));
    QTest::mouseClick(visible<ListRow>("sheetOpen"), Qt::LeftButton);
    // Polled because the request need not reach the launcher within the click itself.
    ASSERT_TRUE(processEventsUntil([&] { return desktop->opened().size() == 1; }, 5000));
    EXPECT_EQ(desktop->opened().first(), *entry.outputPath);
    // The sheet closes whatever the answer was, so a failure is reported over the page and not
    // inside the sheet.
    EXPECT_TRUE(processEventsUntil([&] { return !sheetShown(); }, 5000));
    if (GetParam().snack.isEmpty()) {
        // Give a wrongly shown message the time to arrive before saying there is none.
        processEventsUntil([&] { return !snack().isEmpty(); }, 300);
        EXPECT_EQ(snack(), QString());
    } else {
        EXPECT_TRUE(processEventsUntil([&] { return snack() == GetParam().snack; }, 5000))
            << snack().toStdString();
    }
}

// Success is silent, and each kind of failure has a wording of its own.
INSTANTIATE_TEST_SUITE_P(
    Answers, HistoryOpens,
    ::testing::Values(OpenCase{"opened", DesktopLauncher::OpenAnswer::opened, ""},
                      OpenCase{"no application", DesktopLauncher::OpenAnswer::noApp,
                               "No application is set up to open this file type."},
                      OpenCase{"denied", DesktopLauncher::OpenAnswer::denied,
                               "Permission to open that file was denied."},
                      OpenCase{"failed", DesktopLauncher::OpenAnswer::failed,
                               "That file could not be opened."}));

TEST_F(HistoryScreenTest, ShareAndRemoveFromTheSheet) {
    const HistoryEntry first = withOutput("first.jpg");
    const HistoryEntry second = withOutput("second.jpg");
    HistoryScreen* screen = openHistory({first, second});

    QTest::mouseClick(tileNamed(screen, "second.jpg"), Qt::LeftButton);
    QTest::mouseClick(visible<ListRow>("sheetShare"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return desktop->shared().size() == 1; }, 5000));
    EXPECT_EQ(desktop->shared().first(), QStringList({*second.outputPath}));
    // The sheet has to be gone before the next step, which clicks a tile on the page behind it.
    EXPECT_TRUE(processEventsUntil([&] { return !sheetShown(); }, 5000));

    QTest::mouseClick(tileNamed(screen, "first.jpg"), Qt::LeftButton);
    QTest::mouseClick(visible<ListRow>("sheetRemove"), Qt::LeftButton);
    // Checked without waiting: the entry leaves the store on the click, while the sheet may take
    // longer to close.
    EXPECT_EQ(entryNames(), QStringList({"second.jpg"}));
    EXPECT_TRUE(QFile::exists(*first.outputPath));
    EXPECT_TRUE(processEventsUntil([&] { return !sheetShown(); }, 5000));
}

TEST_F(HistoryScreenTest, ClearHistoryAsksFirst) {
    HistoryScreen* screen = openHistory({withOutput("a.jpg"), withOutput("b.jpg")});
    ASSERT_NE(screen, nullptr);
    // The order matters. Answering no must keep both entries, and that leaves something for the
    // second round to clear; after a yes the clear button is no longer on view.
    for (const bool yes : {false, true}) {
        QTest::mouseClick(visible<QToolButton>("clearHistory"), Qt::LeftButton);
        // The cast gives null both when no dialog came up and when it is of another type, so the
        // assertion below covers either case.
        auto* confirm = qobject_cast<ConfirmDialog*>(waitForModal());
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->windowTitle(), QString("Clear history?"));
        EXPECT_EQ(confirm->findChild<QLabel*>("confirmText")->text(),
                  QString("This only removes the list. Converted files on disk are not deleted."));
        EXPECT_EQ(confirm->yesButton()->text(), QString("Clear"));
        QTest::mouseClick(yes ? confirm->yesButton() : confirm->noButton(), Qt::LeftButton);
        ASSERT_TRUE(
            processEventsUntil([] { return QApplication::activeModalWidget() == nullptr; }, 5000));
        EXPECT_EQ(registry->history().entries().size(), yes ? 0u : 2u);
    }
    EXPECT_EQ(emptyTitle(), QString("No conversions yet"));
    EXPECT_FALSE(isShown("clearHistory"));
}

TEST_F(HistoryScreenTest, EntriesOfARunningBatchAppearAsTheyAreRecorded) {
    // Opened while the history is empty, so the tiles seen later can only come from updates to a
    // page that is already showing.
    HistoryScreen* screen = openHistory();
    const QStringList paths = {file("one.wav", 2000), file("two.wav", 2000)};
    draft().addPaths(paths);
    draft().setFormat("mp3");
    registry->queue().prepare(draft().state().files, draft().state().options, "mp3");
    registry->queue().start();
    ASSERT_TRUE(processEventsUntil([&] { return shownNames(screen).size() == 2; }));
    // The files run in the order they were added, so two.wav is recorded last and ends up on top.
    EXPECT_EQ(shownNames(screen), QStringList({"two.wav", "one.wav"}));
    EXPECT_EQ(chips(screen), QStringList({"All", "Audio (2)"}));
    EXPECT_TRUE(isShown("clearHistory"));
}

}  // namespace
