/*
 * Describes a batch as a value: its tasks plus the status, start time and error around them. A new
 * state comes from copyWith, and the counting methods read the task list each time they are
 * called.
 */
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "models/conversion_options.h"
#include "models/conversion_task.h"
#include "utils/duration.h"

// Kept as a field of its own and not derived from the tasks, so a change to the tasks leaves it as
// it was unless the same change sets it.
enum class QueueStatus { idle, ready, running, finished, cancelled };

QString name(QueueStatus status);

// One batch as the progress screen shows it.
struct ConversionQueueState {
    std::vector<ConversionTask> tasks;
    QueueStatus status = QueueStatus::idle;
    std::optional<QString> outputFormatId;
    ConversionOptions options;
    std::optional<QDateTime> startedAt;
    std::optional<QString> unexpectedError;
    bool cancelling = false;

    // An empty field means "keep". The output format and the options are absent here, so copyWith
    // carries them over unchanged.
    struct Changes {
        std::optional<std::vector<ConversionTask>> tasks;
        std::optional<QueueStatus> status;
        std::optional<QDateTime> startedAt;
        std::optional<QString> unexpectedError;
        std::optional<bool> cancelling;
        bool clearError = false;
    };
    ConversionQueueState copyWith(const Changes& changes) const;

    int total() const { return static_cast<int>(tasks.size()); }
    int finishedCount() const;
    int successCount() const { return countWith(TaskStatus::completed); }
    int failureCount() const { return countWith(TaskStatus::failed); }
    int cancelledCount() const { return countWith(TaskStatus::cancelled); }
    bool hasFailures() const { return failureCount() > 0; }
    // The first running task in list order, or nullptr when none is running.
    const ConversionTask* currentTask() const;
    std::optional<QString> currentFileName() const;
    // The default argument is evaluated at each call; passing a fixed time gives a repeatable
    // result.
    Duration elapsed(const QDateTime& now = QDateTime::currentDateTime()) const;
    double overallProgress() const;
    QStringList outputPaths() const;
    qint64 totalInputBytes() const;
    qint64 totalOutputBytes() const;
    QStringList warnings() const;  // every distinct note once, first occurrence first

    bool operator==(const ConversionQueueState&) const = default;

private:
    // Walks the whole list on each call, so finishedCount makes three passes.
    int countWith(TaskStatus status) const;
};
