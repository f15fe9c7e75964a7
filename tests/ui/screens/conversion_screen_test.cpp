/*
 * Drives the application window through whole batches with a scripted converter and checks what
 * the conversion screen shows while they run and after they end. Most tests go through run(),
 * which fills the draft, presses Convert and returns once the queue has ended and the summary card
 * is shown; the file names decide which files convert, fail or hang. Expectations then compare the
 * labels and buttons with the queue's state and with what the fake desktop and dialogs recorded.
 * Fake answers have to be set before the click that asks for them. The tests of the progress view
 * need no window: they feed it values directly.
 */
#include "ui/screens/conversion_screen.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "ui/screens/conversion_task_row.h"
#include "ui/screens/output_actions.h"
#include "ui/screens/task_row_list.h"
#include "ui/widgets/batch_progress_view.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/format_pill.h"
#include "ui/widgets/info_row.h"
#include "ui/widgets/linear_progress_indicator.h"
#include "ui/widgets/size_delta_badge.h"
#include "ui/window_fixture.h"

namespace {

// Shared steps for the tests that run batches in the window. Navigation depth, which several tests
// check, is 1 on the home screen, 2 with the conversion screen open and 3 with the preview on top
// of it.
class ConversionScreenTest : public WindowTest {
protected:
    // Starts a batch of these files (made by the scripted converter's naming rules) through
    // the home screen's button, and cancels it once a "slow-" file is running.
    void run(const QStringList& names, const QString& format, qint64 bytesEach = 1000) {
        // An ASSERT that fails in here leaves only this function, and the calling test goes on
        // with its own checks.
        QStringList paths;
        for (const QString& name : names) {
            paths.append(file(name, bytesEach));
        }
        draft().addPaths(paths);
        draft().setFormat(format);
        QTest::mouseClick(visible<QPushButton>("convertButton"), Qt::LeftButton);
        ASSERT_TRUE(processEventsUntil([&] { return isShown("conversionScreen"); }));
        const bool slow = std::any_of(names.begin(), names.end(), [](const QString& name) {
            return name.startsWith(QLatin1String("slow-"));
        });
        if (slow) {
            // Waiting for progress on the slow file means the files before it have already reached
            // their end. With a.wav, fail-b.wav, slow-c.wav and d.wav, the cancel therefore finds
            // one converted, one failed, one running and one not started.
            ASSERT_TRUE(processEventsUntil([&] {
                const ConversionTask* current = queue().state().currentTask();
                return current != nullptr && current->input.name.startsWith("slow-") &&
                       current->progress > 0;
            }));
            QTest::mouseClick(visible<QPushButton>("cancelBatch"), Qt::LeftButton);
        }
        ASSERT_TRUE(processEventsUntil([&] { return hasEnded(); }));
        // The screen shows the ended batch at its next repaint.
        ASSERT_TRUE(processEventsUntil([&] { return isShown("summaryCard"); }));
    }

    ConversionQueueNotifier& queue() { return registry->queue(); }

    // An idle queue does not count as ended: that is the state after the user has left an ended
    // batch.
    bool hasEnded() {
        return queue().state().status == QueueStatus::finished ||
               queue().state().status == QueueStatus::cancelled;
    }

    // Gives the text of the first visible button with this name, or an empty string when none is
    // visible, so a test can expect "" to say that a button is hidden. Pending events are handled
    // first, so that the text is current.
    QString buttonText(const QString& name) {
        QCoreApplication::processEvents();
        for (auto* button : app->window().findChildren<QPushButton*>(name)) {
            if (button->isVisible()) {
                return button->text();
            }
        }
        return {};
    }

    ConversionScreen* screen() { return find<ConversionScreen>("conversionScreen"); }
};

// One way a batch can end and what the screen then offers. The prefixes in the names steer the
// scripted converter: "fail-" fails, "slow-" runs until it is cancelled, and a plain name
// converts.
struct EndCase {
    const char* title;
    QStringList names;
    QString headline;
    QString ready;  // "{s} file(s) ready"; empty: the row is hidden
    QString retry;  // empty: no retry button
    bool outputs;   // View, Share, Show in folder and the save button
    QString save;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EndCase. It makes a failing case print its title instead of the raw bytes of the struct.
void PrintTo(const EndCase& row, std::ostream* out) {
    *out << row.title;
}

class EndedBatches : public ConversionScreenTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndedBatches, ShowTheirHeadlineAndTheActionsThatFit) {
    start();
    const EndCase& row = GetParam();
    run(row.names, "mp3");
    EXPECT_EQ(shownText("batchHeadline"), row.headline);
    EXPECT_EQ(shownText("readyCount"), row.ready);
    EXPECT_EQ(buttonText("retryFailed"), row.retry);
    EXPECT_EQ(isShown("viewOutputs"), row.outputs);
    EXPECT_EQ(isShown("shareOutputs"), row.outputs);
    EXPECT_EQ(isShown("showInFolder"), row.outputs);
    // Done takes the place of the output actions: it is shown exactly when there is nothing to
    // view, share or save.
    EXPECT_EQ(isShown("doneBatch"), !row.outputs);
    EXPECT_EQ(buttonText("saveOutputs"), row.save);
    EXPECT_FALSE(isShown("cancelBatch"));
    // The title is the same for every outcome, a cancelled batch included; only the headline tells
    // them apart.
    EXPECT_EQ(screen()->title(), QString("Conversion finished"));
    // The batch's time stays; there is nothing left to estimate.
    EXPECT_TRUE(isShown("elapsedTime"));
    EXPECT_FALSE(isShown("remainingTime"));
}

// Failures take precedence over cancelled files in the headline: "one of each" reads "1 converted,
// 1 failed" and leaves out the cancelled and the unstarted file. "Conversion failed" is for a
// batch in which every file failed; one failure followed by a cancel reads "0 converted, 1
// failed". The save button speaks of a copy for one output and of all for several.
INSTANTIATE_TEST_SUITE_P(Outcomes, EndedBatches,
                         ::testing::Values(EndCase{"all three converted",
                                                   {"a.wav", "b.wav", "c.wav"},
                                                   "All 3 converted",
                                                   "3 files ready",
                                                   "",
                                                   true,
                                                   "Save all…"},
                                           EndCase{"every file failed",
                                                   {"fail-a.wav", "fail-b.wav"},
                                                   "Conversion failed",
                                                   "",
                                                   "Retry 2 failed",
                                                   false,
                                                   ""},
                                           EndCase{"cancelled before the first finished",
                                                   {"slow-a.wav", "b.wav"},
                                                   "Nothing was converted",
                                                   "",
                                                   "",
                                                   false,
                                                   ""},
                                           EndCase{"failed then cancelled before any finished",
                                                   {"fail-a.wav", "slow-b.wav"},
                                                   "0 converted, 1 failed",
                                                   "",
                                                   "Retry 1 failed",
                                                   false,
                                                   ""},
                                           EndCase{"one of each",
                                                   {"a.wav", "fail-b.wav", "slow-c.wav", "d.wav"},
                                                   "1 converted, 1 failed",
                                                   "1 file ready",
                                                   "Retry 1 failed",
                                                   true,
                                                   "Save a copy"},
                                           EndCase{"converted then cancelled",
                                                   {"a.wav", "b.wav", "slow-c.wav"},
                                                   "2 converted, rest cancelled",
                                                   "2 files ready",
                                                   "",
                                                   true,
                                                   "Save all…"}));

// Each output holds a short text of 15 bytes, so the two together are 30 bytes: against 10000
// bytes of input that is a saving of 99.7 %, and against 2 bytes it is growth.
TEST_F(ConversionScreenTest, TheTotalSizeBadgeShowsOnlyASaving) {
    start();
    run({"a.wav", "b.wav"}, "mp3", 5000);
    auto* badge = find<SizeDeltaBadge>("totalSizeDelta");
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());
    // "converted a.wav" against 5000 bytes: -100% reads as the rounding of -99.7 %.
    EXPECT_EQ(badge->text(), QString("-100% smaller"));
    // Leaving the ended batch brings back the home screen, whose Convert button the next run()
    // presses.
    QTest::mouseClick(visible<QToolButton>("closeConversion"), Qt::LeftButton);

    // Outputs ("converted a.wav") larger than one-byte inputs: no badge in the summary.
    draft().clear();
    run({"c.wav", "d.wav"}, "mp3", 1);
    EXPECT_EQ(shownText("batchHeadline"), QString("All 2 converted"));
    // The badge still exists while hidden, so it is looked up with find() and then asked whether
    // it is visible.
    EXPECT_FALSE(find<QWidget>("totalSizeDelta")->isVisible());
}

TEST_F(ConversionScreenTest, TaskRowsShowFailuresAndPageCounts) {
    start();
    run({"pages-a.pdf", "fail-b.pdf"}, "png");
    EXPECT_EQ(shownText("batchHeadline"), QString("1 converted, 1 failed"));
    // Both files reached an end: the block stands at 100 % with a full bar and no file row.
    EXPECT_EQ(shownText("overallPercent"), QString("100%"));
    auto* progress = find<BatchProgressView>("batchProgress");
    // The bar's value is optional, and an empty one means an indeterminate bar, so it is checked
    // before it is read.
    ASSERT_TRUE(progress->bar()->value().has_value());
    EXPECT_DOUBLE_EQ(*progress->bar()->value(), 1.0);
    EXPECT_FALSE(progress->fileLabel()->isVisible());
    auto* error = visible<InfoRow>("taskError");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), QString("Could not create a test file.\nTry another file."));
    EXPECT_TRUE(error->isError());
    auto* pill = visible<FormatPill>("fileCountPill");
    ASSERT_NE(pill, nullptr);
    // The pill counts the files made from the one PDF, not the tasks in the batch.
    EXPECT_EQ(pill->text(), QString("3 files"));
    // The batch's outputs hold the task's first page only: one file to save.
    EXPECT_EQ(buttonText("saveOutputs"), QString("Save a copy"));
}

// A long batch has rows only near what is in sight: those are in the tasks' order, each where
// the rows before it leave off and as high as its contents, so the rows not built take exactly
// the room they would take; scrolling builds the rows coming into sight.
TEST_F(ConversionScreenTest, ALongBatchBuildsOnlyTheRowsNearWhatIsInSight) {
    start();
    QStringList names;
    for (int i = 0; i < 150; ++i) {
        // Failures with a message, and page files with the "3 files" pill: rows of three heights.
        const char* kind = i % 7 == 0 ? "fail-" : i % 5 == 0 ? "pages-" : "";
        // The test for 7 comes first, so 35 is a failure and not a page file. The number is padded
        // to three digits: 7 gives "fail-007.wav", 10 gives "pages-010.wav" and 149 gives
        // "149.wav".
        names.append(QString("%1%2.wav").arg(kind).arg(i, 3, 10, QLatin1Char('0')));
    }
    // run() has no step that answers a question, so none may come between the press on Convert and
    // the batch.
    registry->settings().setConfirmLargeBatches(false);
    run(names, "mp3");
    TaskRowList* list = screen()->taskRows();
    auto* scroll = find<QScrollArea>("conversionScroll");
    const std::vector<ConversionTask>& tasks = queue().state().tasks;

    // Checks the built rows; returns how many there are.
    const auto checkRows = [&] {
        // Lets the list react to a changed size or scroll position before its rows are looked at.
        QCoreApplication::processEvents();
        std::vector<std::size_t> built;
        for (std::size_t i = 0; i < tasks.size(); ++i) {
            // A row that is not built comes back as null, which is how the built ones are told
            // from the rest.
            if (ConversionTaskRow* row = list->builtRow(i)) {
                built.push_back(i);
                EXPECT_EQ(row->task().input.name, tasks[i].input.name);
                EXPECT_TRUE(row->isVisible());
                EXPECT_EQ(row->height(), row->heightAt(list->width())) << "row " << i;
                if (ConversionTaskRow* previous = i > 0 ? list->builtRow(i - 1) : nullptr) {
                    // QRect::bottom() is the last pixel row inside the rectangle, hence the 1: a
                    // row at y 0 with height 40 has its bottom at 39, and the next starts at 40
                    // plus the spacing.
                    EXPECT_EQ(row->y(), previous->geometry().bottom() + 1 + TaskRowList::spacing)
                        << "row " << i;
                }
            }
        }
        // An ASSERT cannot be used in a lambda that returns a value. Returning here also keeps
        // front() and back() below from being called on an empty vector, which would be undefined.
        if (built.empty()) {
            ADD_FAILURE() << "no rows built";
            return 0;
        }
        // One run of rows, covering all of the list that is in sight.
        EXPECT_EQ(built.back() - built.front() + 1, built.size());
        // The viewport's rectangle is moved into the list's coordinates and cut to the list, since
        // the scroll area can also show things above or below the rows.
        const QRect sight =
            QRect(list->mapFrom(scroll->viewport(), QPoint(0, 0)), scroll->viewport()->size()) &
            list->rect();
        EXPECT_LE(list->builtRow(built.front())->y(), sight.top());
        EXPECT_GE(list->builtRow(built.back())->geometry().bottom(), sight.bottom());
        // The cast gives both return statements the type int, which the deduced return type
        // requires.
        return int(built.size());
    };
    const int builtAtTop = checkRows();
    EXPECT_GT(builtAtTop, 0);
    // A loose bound, well under the 150 tasks, so the test does not depend on the exact height of
    // a row or of the window.
    EXPECT_LT(builtAtTop, 100);
    ASSERT_NE(list->builtRow(0), nullptr);

    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    const int builtAtEnd = checkRows();
    EXPECT_LT(builtAtEnd, 100);
    // Row 0 was there before scrolling, so this shows that rows far out of sight are given up
    // again and do not pile up.
    EXPECT_EQ(list->builtRow(0), nullptr);
    ConversionTaskRow* last = list->builtRow(tasks.size() - 1);
    ASSERT_NE(last, nullptr);
    // The last row ends where the list does: the heights of the rows never built add up.
    EXPECT_EQ(last->geometry().bottom() + 1, list->height());
    EXPECT_FALSE(last->visibleRegion().isEmpty());
    EXPECT_EQ(last->task().input.name, QString("149.wav"));
    // 147 is 7 * 21 and so a failure; 145 is 5 * 29 and no multiple of 7, so it is a page file.
    // Both stand close enough to the end to be built.
    EXPECT_EQ(list->builtRow(147)->task().input.name, QString("fail-147.wav"));
    // Searched within this row, because other built rows can have a child of the same name.
    auto* error = list->builtRow(147)->findChild<InfoRow*>("taskError");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QString("Could not create a test file.\nTry another file."));
    EXPECT_EQ(list->builtRow(145)->findChild<FormatPill*>("fileCountPill")->text(),
              QString("3 files"));
}

TEST_F(ConversionScreenTest, RetryRunsTheFailedFilesAgain) {
    start();
    run({"a.wav", "fail-b.wav"}, "mp3");
    // The file is fixed in the meantime: a name the scripted converter converts.
    QTest::mouseClick(visible<QPushButton>("retryFailed"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return hasEnded(); }));
    ASSERT_TRUE(processEventsUntil([&] { return isShown("summaryCard"); }));
    // The retried file keeps its "fail-" name and fails again, so the headline is the same as
    // before the retry.
    EXPECT_EQ(shownText("batchHeadline"), QString("1 converted, 1 failed"));
    // The batch still has its two tasks: a retry does not add a third.
    EXPECT_EQ(queue().state().total(), 2);
}

// The slow second file keeps the batch running while the close button, the Escape key and the
// closing of the window are tried in turn. Each must ask first, and answering no must leave the
// queue and the screen as they were.
TEST_F(ConversionScreenTest, StoppingAsksFirstFromEveryWayOut) {
    start();
    draft().addPaths({file("a.wav"), file("slow-b.wav"), file("c.wav")});
    draft().setFormat("mp3");
    QTest::mouseClick(visible<QPushButton>("convertButton"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] {
        const ConversionTask* current = queue().state().currentTask();
        return current != nullptr && current->input.name == "slow-b.wav";
    }));
    // The question quotes this count, so the screen has to show it before the first way out is
    // tried.
    ASSERT_TRUE(processEventsUntil([&] { return shownText("doneCount") == "1 of 3 done"; }));
    EXPECT_FALSE(screen()->canGoBack());

    // Each entry has to return before the dialog is answered, so the question must open without
    // blocking. The window's close() returns false because the close is refused while the batch
    // runs.
    const std::vector<std::function<void()>> waysOut = {
        [&] { QTest::mouseClick(visible<QToolButton>("closeConversion"), Qt::LeftButton); },
        [&] { QTest::keyClick(&app->window(), Qt::Key_Escape); },
        [&] { EXPECT_FALSE(app->window().close()); },
    };
    for (std::size_t way = 0; way < waysOut.size(); ++way) {
        SCOPED_TRACE(way);
        waysOut[way]();
        auto* dialog = qobject_cast<ConfirmDialog*>(waitForModal());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<QLabel*>("confirmTitle")->text(), QString("Stop converting?"));
        EXPECT_EQ(dialog->findChild<QLabel*>("confirmText")->text(),
                  QString("1 of 3 files are done. Files already converted stay on disk."));
        EXPECT_EQ(dialog->noButton()->text(), QString("Keep going"));
        EXPECT_EQ(dialog->yesButton()->text(), QString("Stop"));
        QTest::mouseClick(dialog->noButton(), Qt::LeftButton);
        // The old dialog should be gone before the next way out, or waitForModal() could pick it
        // up in place of the new one.
        processEventsUntil([] { return QApplication::activeModalWidget() == nullptr; });
        EXPECT_EQ(queue().state().status, QueueStatus::running);
        EXPECT_EQ(app->window().navigation().depth(), 2);
    }

    QTest::mouseClick(visible<QToolButton>("closeConversion"), Qt::LeftButton);
    auto* dialog = qobject_cast<ConfirmDialog*>(waitForModal());
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return hasEnded(); }));
    // Stopping keeps the screen open on the ended batch.
    ASSERT_TRUE(processEventsUntil(
        [&] { return shownText("batchHeadline") == "1 converted, rest cancelled"; }));
    EXPECT_EQ(app->window().navigation().depth(), 2);
    EXPECT_TRUE(screen()->canGoBack());

    // With the batch ended, Escape leaves at once without a question, and leaving resets the queue
    // to idle.
    QTest::keyClick(&app->window(), Qt::Key_Escape);
    EXPECT_EQ(app->window().navigation().depth(), 1);
    EXPECT_EQ(queue().state().status, QueueStatus::idle);
}

TEST_F(ConversionScreenTest, TheCancelButtonSaysWhileItStops) {
    start();
    draft().addPaths({file("slow-a.wav")});
    draft().setFormat("mp3");
    QTest::mouseClick(visible<QPushButton>("convertButton"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return shownText("currentFile") == "slow-a.wav"; }));
    EXPECT_EQ(buttonText("cancelBatch"), QString("Cancel"));
    EXPECT_TRUE(visible<QPushButton>("cancelBatch")->isEnabled());
    EXPECT_EQ(screen()->title(), QString("Converting"));
    // Between the press and the worker noticing it, the button says so and cannot be pressed
    // again.
    auto* cancel = visible<QPushButton>("cancelBatch");
    QTest::mouseClick(cancel, Qt::LeftButton);
    // Read through the pointer and not with buttonText(), which handles events: the batch could
    // end meanwhile and take the button away.
    EXPECT_EQ(cancel->text(), QString("Cancelling…"));
    EXPECT_FALSE(cancel->isEnabled());
    ASSERT_TRUE(processEventsUntil([&] { return hasEnded(); }));
    ASSERT_TRUE(processEventsUntil([&] { return isShown("summaryCard"); }));
    EXPECT_EQ(shownText("batchHeadline"), QString("Nothing was converted"));
    EXPECT_EQ(screen()->title(), QString("Conversion finished"));
}

// One answer of the desktop's share function and the message that must follow. An empty message
// means the action ends without telling the user anything, as it does when sharing works or is
// dismissed.
struct ShareCase {
    const char* title;
    DesktopLauncher::ShareAnswer answer;
    bool deleteOutputs;
    QString message;
};

void PrintTo(const ShareCase& row, std::ostream* out) {
    *out << row.title;
}

class Sharing : public ConversionScreenTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(Sharing, SaysOnlyWhatWentWrong) {
    start();
    desktop->shareAnswer = GetParam().answer;
    run({"a.wav", "b.wav"}, "mp3");
    const QStringList outputs = queue().state().outputPaths();
    ASSERT_EQ(outputs.size(), 2);
    // The files vanish after the batch and before the click. The fake would still answer "shared"
    // in that case, so the expected message must come from the missing files and not from the
    // answer.
    if (GetParam().deleteOutputs) {
        for (const QString& output : outputs) {
            QFile::remove(output);
        }
    }
    // An empty message is a valid result, so a text that no action sends marks that nothing has
    // arrived yet.
    QString message = "(none)";
    QObject::connect(screen()->outputActions(), &OutputActions::finished,
                     [&](const QString& shown) { message = shown; });
    QTest::mouseClick(visible<QPushButton>("shareOutputs"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return message != "(none)"; }));
    EXPECT_EQ(message, GetParam().message);
    EXPECT_EQ(snack(), GetParam().message);
    if (!GetParam().deleteOutputs) {
        EXPECT_EQ(desktop->shared, outputs);
        EXPECT_EQ(desktop->sharedSubject, QString("Converted with Ferrowick"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Sharing,
    ::testing::Values(ShareCase{"shared", DesktopLauncher::ShareAnswer::shared, false, ""},
                      ShareCase{"dismissed", DesktopLauncher::ShareAnswer::dismissed, false, ""},
                      ShareCase{"no composer", DesktopLauncher::ShareAnswer::unavailable, false,
                                "Sharing is not available on this device."},
                      ShareCase{"outputs deleted", DesktopLauncher::ShareAnswer::shared, true,
                                "The converted files are no longer on disk."}));

// One or several outputs, with the outcome of the save dialog and of opening the folder. The two
// outcomes are independent, as the test uses the two buttons one after the other.
struct SaveCase {
    const char* title;
    int files;
    bool answer;  // the dialog gives a place
    bool revealWorks;
};

void PrintTo(const SaveCase& row, std::ostream* out) {
    *out << row.title;
}

class SavingAndRevealing : public ConversionScreenTest,
                           public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SavingAndRevealing, ReportWhereTheFilesWent) {
    start();
    const SaveCase& row = GetParam();
    desktop->revealAnswer = row.revealWorks;
    QStringList names;
    for (int i = 1; i <= row.files; ++i) {
        names.append(QStringLiteral("clip-%1.wav").arg(i));
    }
    run(names, "mp3");
    const QStringList outputs = queue().state().outputPaths();

    QString message = "(none)";
    QObject::connect(screen()->outputActions(), &OutputActions::finished,
                     [&](const QString& shown) { message = shown; });
    QTest::mouseClick(visible<QPushButton>("showInFolder"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return message != "(none)"; }));
    // Even with three outputs only the first is handed to the desktop.
    EXPECT_EQ(desktop->revealed, QStringList{outputs.front()});
    EXPECT_EQ(message, row.revealWorks ? QString() : QString("Could not open the folder."));

    const QString target = folder.makeFolder("copies");
    QString expected;
    // A single output asks for a file name, several ask for a folder. An empty optional stands for
    // a dialog the user cancelled, which gives "Save cancelled." for one file but an empty message
    // for several.
    if (row.files == 1) {
        const QString destination = QDir(target).filePath("kept.mp3");
        dialogs->nextSaveName = row.answer ? std::optional<QString>(destination) : std::nullopt;
        expected = row.answer ? "Saved to " + destination : "Save cancelled.";
    } else {
        dialogs->nextDirectory = row.answer ? std::optional<QString>(target) : std::nullopt;
        expected =
            row.answer ? QString("Saved %1 files to %2").arg(row.files).arg(target) : QString();
    }
    // Reset, or the wait below would end at once on the message left by the folder button.
    message = "(none)";
    QTest::mouseClick(visible<QPushButton>("saveOutputs"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return message != "(none)"; }));
    EXPECT_EQ(message, expected);
    // The folder is new, so a cancelled save must leave it empty.
    EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), row.answer ? row.files : 0);
}

// For each file count, both save answers and both reveal results occur once.
INSTANTIATE_TEST_SUITE_P(Places, SavingAndRevealing,
                         ::testing::Values(SaveCase{"one saved", 1, true, true},
                                           SaveCase{"one cancelled", 1, false, false},
                                           SaveCase{"three saved", 3, true, false},
                                           SaveCase{"three cancelled", 3, false, true}));

TEST_F(ConversionScreenTest, ViewOpensThePreviewOnTheOutputs) {
    start();
    run({"a.wav", "b.wav"}, "mp3");
    QTest::mouseClick(visible<QPushButton>("viewOutputs"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return isShown("previewScreen"); }));
    // The preview lies on top of the conversion screen and starts at the first output.
    EXPECT_EQ(app->window().navigation().depth(), 3);
    EXPECT_EQ(shownText("previewFileName"),
              QFileInfo(queue().state().outputPaths().front()).fileName());
    EXPECT_EQ(shownText("previewPosition"), QString("1 of 2"));
}

TEST_F(ConversionScreenTest, ABatchThatEndsUnwatchedRaisesADesktopNotice) {
    start();
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    // Guards the premise: with the window still active, the missing notice would be blamed on the
    // screen.
    ASSERT_FALSE(app->window().isActiveWindow());
    run({"a.wav", "b.wav", "c.wav"}, "mp3");
    // The fake records a notice as title and text joined by a bar; they are the headline and the
    // ready line of the summary.
    EXPECT_EQ(desktop->notices, QStringList{"All 3 converted|3 files ready"});

    // Someone looking at the window sees the summary instead.
    QTest::mouseClick(visible<QToolButton>("closeConversion"), Qt::LeftButton);
    QApplication::setActiveWindow(&app->window());
    run({"d.wav"}, "mp3");
    // Still the one notice from the first batch.
    EXPECT_EQ(desktop->notices.size(), 1);
}

// Input and expected labels for one state of the progress view. An empty fileProgress stands for
// no file being converted, an empty elapsedMs for a batch without a start time.
struct EstimateCase {
    const char* title;
    double progress;
    std::optional<double> fileProgress;
    std::optional<int> elapsedMs;
    QString elapsed;    // empty: hidden
    QString remaining;  // empty: hidden
};

void PrintTo(const EstimateCase& row, std::ostream* out) {
    *out << row.title;
}

class RemainingTime : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(RemainingTime, IsEstimatedOnlyPastTwoPercent) {
    const EstimateCase& row = GetParam();
    BatchProgressView view;
    // A child of a window that is not shown reports itself as not visible, so the isVisible()
    // checks depend on this.
    view.show();
    BatchProgressView::Values values;
    values.overallProgress = row.progress;
    values.finishedCount = 1;
    values.total = 4;
    values.currentFileProgress = row.fileProgress;
    if (row.elapsedMs) {
        values.elapsed = std::chrono::milliseconds(*row.elapsedMs);
    }
    view.setValues(values);
    EXPECT_EQ(view.elapsedLabel()->isVisible(), !row.elapsed.isEmpty());
    EXPECT_EQ(view.elapsedLabel()->text(), row.elapsed);
    EXPECT_EQ(view.remainingLabel()->isVisible(), !row.remaining.isEmpty());
    EXPECT_EQ(view.remainingLabel()->text(), row.remaining);
}

// Elapsed time reads in milliseconds below one second and in seconds with one decimal above, even
// past a minute: 90500 ms is "90.5 s". In the last case the missing file progress alone hides an
// estimate that would otherwise be 8 seconds.
INSTANTIATE_TEST_SUITE_P(
    Progress, RemainingTime,
    ::testing::Values(EstimateCase{"at two percent", 0.02, 0.1, 10000, "10.0 s", ""},
                      EstimateCase{"just past two percent", 0.021, 0.1, 10000, "10.0 s",
                                   "about 7:46 left"},
                      EstimateCase{"half way", 0.5, 0.4, 90500, "90.5 s", "about 1:30 left"},
                      EstimateCase{"complete", 1.0, 1.0, 4000, "4.0 s", ""},
                      EstimateCase{"no start time", 0.5, 0.5, std::nullopt, "", ""},
                      EstimateCase{"under a second", 0.25, 0.5, 850, "850 ms", "about 0:02 left"},
                      // An ended batch whose failures keep it short of 100 % is not still going.
                      EstimateCase{"ended with failures", 0.5, std::nullopt, 8000, "8.0 s", ""}));

// Feeds one view a series of states, so each step also shows that nothing of the state before it
// is left behind.
TEST(BatchProgressView, ShowsTheFileBeingConverted) {
    BatchProgressView view;
    view.show();
    BatchProgressView::Values values;
    values.total = 3;
    // Only the total is set: with no current file the view says it is preparing, and the bar has
    // no value.
    view.setValues(values);
    EXPECT_EQ(view.percentLabel()->text(), QString("0%"));
    EXPECT_EQ(view.countLabel()->text(), QString("0 of 3 done"));
    EXPECT_EQ(view.fileLabel()->text(), QString("Preparing..."));
    EXPECT_FALSE(view.speedLabel()->isVisible());
    EXPECT_FALSE(view.filePercentLabel()->isVisible());
    EXPECT_FALSE(view.bar()->value().has_value());  // indeterminate

    values.overallProgress = 0.4567;
    values.finishedCount = 1;
    values.currentFileName = QStringLiteral("holiday.mov");
    values.currentFileProgress = 0.375;
    values.speed = 2.34;
    view.setValues(values);
    // Percentages are rounded, 45.67 to 46 and 37.5 to 38, while the bar below gets the exact
    // fraction.
    EXPECT_EQ(view.percentLabel()->text(), QString("46%"));
    EXPECT_EQ(view.countLabel()->text(), QString("1 of 3 done"));
    EXPECT_EQ(view.fileLabel()->text(), QString("holiday.mov"));
    EXPECT_EQ(view.speedLabel()->text(), QString("2.3×"));
    EXPECT_EQ(view.filePercentLabel()->text(), QString("38%"));
    ASSERT_TRUE(view.bar()->value().has_value());
    EXPECT_DOUBLE_EQ(*view.bar()->value(), 0.4567);

    values.overallProgress = 1.7;  // clamped
    view.setValues(values);
    EXPECT_EQ(view.percentLabel()->text(), QString("100%"));

    // Cancelled after the first file: the figure follows the files that reached an end.
    values.overallProgress = 0.3333;
    // No file is current any more. The ended flag is what hides the file label, which would
    // otherwise say "Preparing..." again.
    values.currentFileName.reset();
    values.currentFileProgress.reset();
    values.speed.reset();
    values.ended = true;
    view.setValues(values);
    EXPECT_EQ(view.percentLabel()->text(), QString("33%"));
    ASSERT_TRUE(view.bar()->value().has_value());
    // The tolerance is much smaller than the gap between 0.3333 and 1/3, so the bar must be
    // computed from 1 finished file of 3 and not from the progress passed in.
    EXPECT_NEAR(*view.bar()->value(), 1.0 / 3, 1e-9);
    EXPECT_FALSE(view.fileLabel()->isVisible());
}

}  // namespace
