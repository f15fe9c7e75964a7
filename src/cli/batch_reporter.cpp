/*
 * Turns changes of the conversion queue into terminal output. On every change the slot walks the
 * whole task list and compares each status with the one it remembered, so a start, an end and mere
 * progress can be told apart. Ended tasks get a lasting line, while running ones refresh the
 * status line. The remembered statuses, start times and notes live as long as the reporter and are
 * keyed by task id or by the note's text.
 */
#include "cli/batch_reporter.h"

#include <algorithm>

#include "cli/batch_summary.h"
#include "utils/helpers.h"

namespace {

bool hasEnded(TaskStatus status) {
    return status == TaskStatus::completed || status == TaskStatus::failed ||
           status == TaskStatus::cancelled;
}

Duration sinceStart(const QElapsedTimer& timer) {
    return fromNanoseconds(timer.nsecsElapsed());
}

}  // namespace

BatchReporter::BatchReporter(const ConversionQueueNotifier& queue, Terminal& terminal,
                             QObject* parent)
    : QObject(parent), queue_(queue), terminal_(terminal) {
    connect(&queue_, &ConversionQueueNotifier::changed, this, &BatchReporter::_onChanged);
}

void BatchReporter::_onChanged() {
    for (const ConversionTask& task : queue_.state().tasks) {
        // A task not met before counts as queued, so one first seen already running or ended is
        // still reported.
        const TaskStatus before = lastStatus_.value(task.id, TaskStatus::queued);
        lastStatus_.insert(task.id, task.status);
        // Only the step into running starts the clock, so waiting in the queue is not counted and
        // later progress changes don't reset it.
        if (task.status == TaskStatus::running && before != TaskStatus::running) {
            QElapsedTimer timer;
            timer.start();
            started_.insert(task.id, timer);
        }
        // The check on the earlier status keeps changes elsewhere in the queue from printing an
        // ended task's line again.
        if (hasEnded(task.status) && !hasEnded(before)) {
            _reportEnded(task);
        } else if (task.status == TaskStatus::running) {
            _showLive(task);
        }
    }
}

void BatchReporter::_showLive(const ConversionTask& task) {
    const ConversionQueueState& state = queue_.state();
    // The index in the queue's list gives the file's number, counted from 1: index 1 of 5 tasks
    // shows as "[2/5]".
    const auto found = std::find_if(state.tasks.begin(), state.tasks.end(),
                                    [&](const ConversionTask& t) { return t.id == task.id; });
    // Which file of the batch, and how far the whole batch has come.
    QStringList parts = {
        BatchSummary::position(int(found - state.tasks.begin()) + 1, state.total()) +
            QLatin1Char(' ') + BatchSummary::progressBar(state.overallProgress()),
        task.input.name, QStringLiteral("%1%").arg(task.percentage())};
    if (task.speed) {
        parts.append(QString::number(*task.speed, 'f', 1) + QStringLiteral("×"));
    }
    if (started_.contains(task.id)) {
        const Duration elapsed = sinceStart(started_.value(task.id));
        parts.append(Helpers::formatElapsed(elapsed));
        // Without an estimate, as early in a file, this part is left out.
        if (const auto left = BatchSummary::remainingEstimate(elapsed, task.progress)) {
            parts.append(QStringLiteral("about %1 left").arg(Helpers::formatDuration(*left)));
        }
    }
    terminal_.status(parts.join(QStringLiteral("  ")));
}

void BatchReporter::_reportEnded(const ConversionTask& task) {
    switch (task.status) {
        case TaskStatus::completed: {
            QString line =
                task.input.name + QStringLiteral(" → ") + task.outputPath.value_or(QString());
            if (task.outputFileCount > 1) {
                line += QStringLiteral(" (%1 files)").arg(task.outputFileCount);
            }
            terminal_.out(line);
            for (const QString& warning : task.warnings) {
                // The set is shared by all tasks, so a warning that several files raise with the
                // same text is printed once.
                if (!notesShown_.contains(warning)) {
                    notesShown_.insert(warning);
                    terminal_.err(QStringLiteral("note: ") + warning);
                }
            }
            break;
        }
        case TaskStatus::failed:
            // The message, then its hint on the next line.
            terminal_.err(task.input.name + QStringLiteral(": ") +
                          task.errorMessage.value_or(QStringLiteral("Conversion failed.")));
            break;
        case TaskStatus::cancelled:
            terminal_.err(task.input.name + QStringLiteral(": cancelled"));
            break;
        case TaskStatus::queued:
        case TaskStatus::running:
            break;
    }
}

// The counts are read at the moment of the call, so the headline is final only after the batch has
// ended.
void BatchReporter::printSummary() {
    const ConversionQueueState& state = queue_.state();
    terminal_.out(
        BatchSummary::headline(state.successCount(), state.failureCount(), state.cancelledCount()));
}
