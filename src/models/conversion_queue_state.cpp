/*
 * Computes what a batch shows from its task list: counts, progress, sizes, output paths and notes.
 * Nothing is cached, so each answer is worked out from the tasks as they stand and cannot lag
 * behind them. The status, start time and error are kept separately and change through copyWith.
 */
#include "models/conversion_queue_state.h"

#include <algorithm>

QString name(QueueStatus status) {
    switch (status) {
        case QueueStatus::idle:
            return QStringLiteral("idle");
        case QueueStatus::ready:
            return QStringLiteral("ready");
        case QueueStatus::running:
            return QStringLiteral("running");
        case QueueStatus::finished:
            return QStringLiteral("finished");
        case QueueStatus::cancelled:
            return QStringLiteral("cancelled");
    }
    return {};
}

ConversionQueueState ConversionQueueState::copyWith(const Changes& changes) const {
    ConversionQueueState copy = *this;
    if (changes.tasks) {
        copy.tasks = *changes.tasks;
    }
    copy.status = changes.status.value_or(status);
    // A start time can be replaced this way but not removed; an empty change keeps the old one.
    if (changes.startedAt) {
        copy.startedAt = changes.startedAt;
    }
    // Clearing wins over a new error given in the same change.
    if (changes.clearError) {
        copy.unexpectedError.reset();
    } else if (changes.unexpectedError) {
        copy.unexpectedError = changes.unexpectedError;
    }
    copy.cancelling = changes.cancelling.value_or(cancelling);
    return copy;
}

int ConversionQueueState::countWith(TaskStatus wanted) const {
    return static_cast<int>(std::count_if(tasks.begin(), tasks.end(),
                                          [&](const auto& task) { return task.status == wanted; }));
}

// Counts every task that has ended, whatever the result, so it can reach the total even when some
// failed.
int ConversionQueueState::finishedCount() const {
    return successCount() + failureCount() + cancelledCount();
}

const ConversionTask* ConversionQueueState::currentTask() const {
    const auto found = std::find_if(tasks.begin(), tasks.end(), [](const auto& task) {
        return task.status == TaskStatus::running;
    });
    // Points into tasks, so the pointer is valid only while this state exists and its vector is
    // unchanged.
    return found == tasks.end() ? nullptr : &*found;
}

std::optional<QString> ConversionQueueState::currentFileName() const {
    const ConversionTask* task = currentTask();
    return task ? std::optional<QString>(task->input.name) : std::nullopt;
}

// Gives zero before the batch has a start time.
Duration ConversionQueueState::elapsed(const QDateTime& now) const {
    if (!startedAt) {
        return Duration::zero();
    }
    return std::chrono::milliseconds(startedAt->msecsTo(now));
}

// The mean over all tasks, where failed, cancelled and waiting ones add nothing. With four tasks,
// one completed, one running at 0.5, one failed and one waiting, it is 1.5 / 4 = 0.375.
double ConversionQueueState::overallProgress() const {
    // Avoids dividing by zero for an empty batch.
    if (tasks.empty()) {
        return 0;
    }
    double sum = 0;
    for (const auto& task : tasks) {
        if (task.status == TaskStatus::completed) {
            sum += 1;
        } else if (task.status == TaskStatus::running) {
            sum += std::clamp(task.progress, 0.0, 1.0);
        }
    }
    return std::clamp(sum / static_cast<double>(tasks.size()), 0.0, 1.0);
}

QStringList ConversionQueueState::outputPaths() const {
    QStringList paths;
    for (const auto& task : tasks) {
        // Both tests matter: a task that did not complete is left out even if it has a path.
        if (task.status == TaskStatus::completed && task.outputPath) {
            paths.append(*task.outputPath);
        }
    }
    return paths;
}

qint64 ConversionQueueState::totalInputBytes() const {
    qint64 total = 0;
    for (const auto& task : tasks) {
        total += task.input.sizeBytes;
    }
    return total;
}

qint64 ConversionQueueState::totalOutputBytes() const {
    qint64 total = 0;
    for (const auto& task : tasks) {
        // A task without a known output size counts as zero.
        total += task.outputSizeBytes.value_or(0);
    }
    return total;
}

QStringList ConversionQueueState::warnings() const {
    QStringList notes;
    for (const auto& task : tasks) {
        for (const auto& warning : task.warnings) {
            // Compares the full text, so the same note from several files appears once; the linear
            // search keeps first-seen order, which a set would lose.
            if (!notes.contains(warning)) {
                notes.append(warning);
            }
        }
    }
    return notes;
}
