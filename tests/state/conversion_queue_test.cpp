/*
 * These tests run the conversion queue from prepare through start to a finished, cancelled or
 * dismissed state, and compare three records of each run: the task list, the files in the output
 * folder and the history. A scripted converter takes its behaviour from the start of the file
 * name, such as fail-, slow- or pages-, so a list of names is the script of a test. Work goes on
 * outside the test body, which therefore waits on the returned future or pumps events until the
 * state has moved on.
 */
#include "state/conversion_queue.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "state/service_registry.h"
#include "support/event_wait.h"
#include "support/qt_printers.h"
#include "support/scripted_converter.h"
#include "support/temp_folder.h"

namespace {

// The test keeps its own pointer to the converter it registers, so it can count how many files
// really reached it. The registry is declared last and is destroyed first, while the temporary
// folder still exists.
class Queue : public ::testing::Test {
protected:
    TempFolder folder;
    std::shared_ptr<ScriptedConverter> converter =
        std::make_shared<ScriptedConverter>(MediaKind::image);
    std::unique_ptr<ServiceRegistry> registry;

    void SetUp() override {
        ServiceRegistry::Overrides overrides;
        overrides.preferencesFolder = folder.filePath("config");
        overrides.registerConverters = [this](ConverterService& service) {
            service.registerConverter(converter);
        };
        registry = std::make_unique<ServiceRegistry>(overrides);
        registry->settings().setOutputLocation(OutputLocation::custom, folder.makeFolder("out"));
    }

    ConversionQueueNotifier& queue() { return registry->queue(); }
    const ConversionQueueState& state() { return queue().state(); }

    // Writes real input files, since the queue looks for them on disk. The optional from
    // tryFromPath is dereferenced unchecked, so names need an extension the application knows.
    void prepare(const QStringList& names, const QString& format = "png") {
        std::vector<FileInfo> files;
        for (const QString& name : names) {
            files.push_back(*FileInfo::tryFromPath(folder.write(name, "input bytes")));
        }
        queue().prepare(files, ImageOptions{}, format);
    }

    // A failed ASSERT here leaves only this helper; the calling test carries on with its own
    // checks.
    void runToEnd() { ASSERT_TRUE(waitFor(queue().start())); }

    // Hidden files are listed too, so a leftover partial file shows up even under a dotted name.
    QStringList outputs() const {
        return QDir(folder.filePath("out")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    std::vector<HistoryEntry> history() { return registry->history().entries(); }
};

TEST_F(Queue, AFailureInTheMiddleDoesNotStopTheBatch) {
    prepare({"a.jpg", "fail-b.jpg", "c.jpg"});
    EXPECT_EQ(state().status, QueueStatus::ready);
    runToEnd();
    EXPECT_EQ(state().status, QueueStatus::finished);
    EXPECT_EQ(state().successCount(), 2);
    EXPECT_EQ(state().failureCount(), 1);
    const ConversionTask& failed = state().tasks[1];
    EXPECT_EQ(failed.status, TaskStatus::failed);
    // The task keeps both lines of the message, the problem and the advice, while the history
    // entry below keeps only the first.
    EXPECT_EQ(failed.errorMessage, QString("Could not create a test file.\nTry another file."));
    EXPECT_TRUE(failed.elapsed.has_value());
    EXPECT_EQ(outputs(), QStringList({"a.png", "c.png"}));
    EXPECT_EQ(state().outputPaths(),
              QStringList({folder.filePath("out/a.png"), folder.filePath("out/c.png")}));

    const auto entries = history();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].inputName, "c.jpg");  // newest first
    EXPECT_EQ(entries[1].errorMessage, QString("Could not create a test file."));
    EXPECT_EQ(entries[1].outcome, HistoryOutcome::failed);
    EXPECT_EQ(entries[1].id, failed.id);
    EXPECT_EQ(entries[2].outcome, HistoryOutcome::success);
    EXPECT_EQ(entries[2].sizeAfter, QString("converted a.jpg").size());
    EXPECT_EQ(entries[2].outputPath, folder.filePath("out/a.png"));
}

// When a conversion fails, cleanup may delete only what the queue itself wrote. Deleting by
// planned output name would destroy the file that appeared there in the meantime.
TEST_F(Queue, AFailedFileLeavesAFileAnotherWriterPutUnderItsPlannedName) {
    prepare({"taken-a.jpg", "b.jpg"});
    runToEnd();
    EXPECT_EQ(state().tasks[0].status, TaskStatus::failed);
    EXPECT_EQ(state().tasks[1].status, TaskStatus::completed);
    // The other writer's file stays as it was; our partial file is gone.
    EXPECT_EQ(outputs(), QStringList({"b.png", "taken-a.png"}));
    QFile kept(folder.filePath("out/taken-a.png"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "another writer's file");
}

TEST_F(Queue, UnexpectedErrorsAndMissingInputsBecomeReadableFailures) {
    prepare({"crash-a.jpg", "gone.jpg"});
    // The file has to vanish after prepare, which still needs it, and before the run, so that the
    // queue itself meets the missing input.
    QFile::remove(folder.filePath("gone.jpg"));
    runToEnd();
    EXPECT_EQ(state().tasks[0].errorMessage, QString("Something went wrong: disk on fire"));
    EXPECT_EQ(state().tasks[1].errorMessage,
              QString("Could not find \"gone.jpg\".\nIt may have been moved, renamed or deleted."));
    // Index 1 is the older entry, crash-a.jpg. History stores the bare error text, without the
    // sentence put in front of it for the task.
    EXPECT_EQ(history()[1].errorMessage, QString("disk on fire"));
    // The missing input fails before the converter is called, so only crash-a.jpg counts as
    // started.
    EXPECT_EQ(converter->started(), 1);
}

TEST_F(Queue, CancellingStopsTheRunningFileAndSkipsTheRest) {
    prepare({"a.jpg", "slow-b.jpg", "c.jpg", "d.jpg"});
    const QFuture<void> run = queue().start();
    // Waiting for some progress makes sure the second file is really under way; cancelling earlier
    // would test skipping instead of stopping.
    ASSERT_TRUE(processEventsUntil([&] { return state().tasks[1].progress >= 0.25; }));
    EXPECT_EQ(state().currentFileName(), QString("slow-b.jpg"));
    queue().cancel();
    // Repeating the request must do no harm. The cancelling flag stays up until the run has ended.
    queue().cancel();
    EXPECT_TRUE(state().cancelling);
    ASSERT_TRUE(waitFor(run));
    EXPECT_EQ(state().status, QueueStatus::cancelled);
    EXPECT_FALSE(state().cancelling);
    EXPECT_EQ(state().tasks[0].status, TaskStatus::completed);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(state().tasks[i].status, TaskStatus::cancelled) << i;
    }
    EXPECT_EQ(converter->started(), 2);
    EXPECT_EQ(outputs(), QStringList({"a.png"}));  // nothing partial under any name

    const auto entries = history();
    ASSERT_EQ(entries.size(), 2u);  // the two that ran
    // The interrupted file is recorded as failed but without a message, which sets it apart from a
    // real error. The two files that never started leave no entry.
    EXPECT_EQ(entries[0].outcome, HistoryOutcome::failed);
    EXPECT_EQ(entries[0].errorMessage, std::nullopt);
}

TEST_F(Queue, RetryRunsFailedAndCancelledAgainButNotCompleted) {
    prepare({"a.jpg", "fail-b.jpg", "slow-c.jpg", "d.jpg"});
    const QFuture<void> run = queue().start();
    ASSERT_TRUE(processEventsUntil([&] { return state().tasks[2].progress >= 0.25; }));
    queue().cancel();
    ASSERT_TRUE(waitFor(run));
    EXPECT_EQ(converter->started(), 3);

    // Only the failed task is queued again and loses its message; the cancelled one keeps its
    // status here, although the next start picks it up.
    queue().retryFailed();
    EXPECT_EQ(state().status, QueueStatus::ready);
    EXPECT_EQ(state().tasks[1].status, TaskStatus::queued);
    EXPECT_EQ(state().tasks[1].errorMessage, std::nullopt);
    EXPECT_EQ(state().tasks[2].status, TaskStatus::cancelled);

    // The second run takes the failed and the cancelled files again, never the completed one.
    const QFuture<void> again = queue().start();
    // The first run started three files. The second starts fail-b as the fourth and slow-c as the
    // fifth, so this waits until slow-c is running and cancels before d.jpg would become the
    // sixth.
    ASSERT_TRUE(processEventsUntil([&] { return converter->started() == 5; }));
    queue().cancel();
    ASSERT_TRUE(waitFor(again));
    EXPECT_EQ(state().tasks[0].status, TaskStatus::completed);
    EXPECT_EQ(state().tasks[1].status, TaskStatus::failed);
    EXPECT_EQ(state().tasks[2].status, TaskStatus::cancelled);
}

TEST_F(Queue, ProgressWarningsAndDerivedValues) {
    prepare({"warn-a.jpg", "warn-b.jpg", "pages-c.jpg"});
    std::vector<double> progress;
    // currentTask is null when no task is running, so those signals are skipped.
    QObject::connect(&queue(), &ConversionQueueNotifier::changed, [&] {
        if (const ConversionTask* task = state().currentTask()) {
            progress.push_back(task->progress);
        }
    });
    runToEnd();
    EXPECT_NE(std::find(progress.begin(), progress.end(), 0.5), progress.end());
    EXPECT_EQ(state().tasks[0].speed, 2.0);
    // Both warn- files give the same note, and it is listed once for the batch.
    EXPECT_EQ(state().warnings(), QStringList({"Shared note."}));
    EXPECT_EQ(state().tasks[2].outputFileCount, 3);
    // With several output files the task's path is that of the first, numbered one.
    EXPECT_EQ(state().tasks[2].outputPath, folder.filePath("out/pages-c 1.png"));
    EXPECT_DOUBLE_EQ(state().overallProgress(), 1.0);
    EXPECT_EQ(history()[0].outputFileCount, 3);
}

TEST(QueueState, OverallProgressCountsRunningTasksByTheirProgress) {
    ConversionQueueState state;
    const TaskStatus statuses[] = {TaskStatus::completed, TaskStatus::completed,
                                   TaskStatus::running, TaskStatus::queued};
    for (TaskStatus status : statuses) {
        ConversionTask task;
        task.status = status;
        // The completed tasks keep progress 0 on purpose: they must count as whole by status
        // alone. That gives (1 + 1 + 0.5 + 0) ÷ 4 = 0.625. An empty queue gives 0 instead of
        // dividing by zero.
        task.progress = status == TaskStatus::running ? 0.5 : 0;
        state.tasks.push_back(task);
    }
    EXPECT_DOUBLE_EQ(state.overallProgress(), 0.625);
    EXPECT_EQ(state.finishedCount(), 2);
    EXPECT_DOUBLE_EQ(ConversionQueueState{}.overallProgress(), 0);
}

TEST_F(Queue, StartWhileRunningAndDismissMidRun) {
    prepare({"slow-a.jpg", "b.jpg"});
    const QFuture<void> run = queue().start();
    EXPECT_TRUE(queue().start().isFinished());  // a second start does nothing
    ASSERT_TRUE(processEventsUntil([&] { return state().tasks[0].progress >= 0.25; }));
    // Dismissing resets the state and finishes the future at once, even if the worker is still
    // busy.
    queue().dismiss();
    EXPECT_EQ(state().status, QueueStatus::idle);
    EXPECT_TRUE(run.isFinished());
    // Lets the worker stop and then delivers what it may have posted, because a late result must
    // not bring the dismissed batch back or leave a file behind.
    registry->conversionWorker().waitForIdle();
    QCoreApplication::processEvents();
    EXPECT_EQ(state().status, QueueStatus::idle);
    EXPECT_TRUE(outputs().isEmpty());
}

}  // namespace
