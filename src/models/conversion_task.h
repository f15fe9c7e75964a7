#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "models/file_info.h"
#include "utils/duration.h"

// The life of one file in a batch. The order is used by the status badge.
enum class TaskStatus { queued, running, completed, failed, cancelled };

inline constexpr std::array<TaskStatus, 5> allTaskStatuses = {
    TaskStatus::queued, TaskStatus::running, TaskStatus::completed, TaskStatus::failed,
    TaskStatus::cancelled};

QString name(TaskStatus status);

// "Waiting", "Converting", "Done", "Failed", "Cancelled".
QString label(TaskStatus status);

// One file of a batch with its live status, progress and result.
struct ConversionTask {
    QString id;  // a random UUID, stable through every update
    FileInfo input;
    QString outputFormatId;
    TaskStatus status = TaskStatus::queued;
    double progress = 0;
    std::optional<double> speed;
    std::optional<QString> outputPath;
    std::optional<qint64> outputSizeBytes;
    std::optional<QString> errorMessage;
    std::optional<Duration> elapsed;
    int outputFileCount = 1;
    QStringList warnings;

    int percentage() const;
    QString debugString() const;

    // Given values replace fields; absent ones keep them. Only the error can be cleared.
    struct Changes {
        std::optional<TaskStatus> status;
        std::optional<double> progress;
        std::optional<double> speed;
        std::optional<QString> outputPath;
        std::optional<qint64> outputSizeBytes;
        std::optional<QString> errorMessage;
        std::optional<Duration> elapsed;
        std::optional<int> outputFileCount;
        std::optional<QStringList> warnings;
        bool clearError = false;
    };
    ConversionTask copyWith(const Changes& changes) const;

    bool operator==(const ConversionTask&) const = default;
};
