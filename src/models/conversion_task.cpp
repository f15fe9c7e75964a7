/*
 * Names the task states for logs and for the user, and derives changed copies of a task. A task is
 * updated by filling a Changes and calling copyWith(), which leaves the original untouched, so a
 * copy handed out earlier keeps its old state.
 */
#include "models/conversion_task.h"

#include <algorithm>
#include <cmath>

QString name(TaskStatus status) {
    switch (status) {
        case TaskStatus::queued:
            return QStringLiteral("queued");
        case TaskStatus::running:
            return QStringLiteral("running");
        case TaskStatus::completed:
            return QStringLiteral("completed");
        case TaskStatus::failed:
            return QStringLiteral("failed");
        case TaskStatus::cancelled:
            return QStringLiteral("cancelled");
    }
    return {};
}

QString label(TaskStatus status) {
    switch (status) {
        case TaskStatus::queued:
            return QStringLiteral("Waiting");
        case TaskStatus::running:
            return QStringLiteral("Converting");
        case TaskStatus::completed:
            return QStringLiteral("Done");
        case TaskStatus::failed:
            return QStringLiteral("Failed");
        case TaskStatus::cancelled:
            return QStringLiteral("Cancelled");
    }
    return {};
}

int ConversionTask::percentage() const {
    // Clamping first keeps the result within 0 to 100, so 1.2 gives 100. Rounding means 0.996
    // already reads 100, so use the status, not this number, to tell whether a task is done.
    return static_cast<int>(std::round(std::clamp(progress, 0.0, 1.0) * 100));
}

QString ConversionTask::debugString() const {
    return QStringLiteral("ConversionTask(%1 -> %2, %3, %4%)")
        .arg(input.name, outputFormatId, name(status))
        .arg(percentage());
}

ConversionTask ConversionTask::copyWith(const Changes& changes) const {
    // Changes has no id, input or outputFormatId, so these carry over from this full copy.
    ConversionTask copy = *this;
    copy.status = changes.status.value_or(status);
    copy.progress = changes.progress.value_or(progress);
    // The test keeps an absent value from wiping a speed that is already known.
    if (changes.speed) {
        copy.speed = changes.speed;
    }
    if (changes.outputPath) {
        copy.outputPath = changes.outputPath;
    }
    if (changes.outputSizeBytes) {
        copy.outputSizeBytes = changes.outputSizeBytes;
    }
    // Clearing wins when the same Changes also carries a new message.
    if (changes.clearError) {
        copy.errorMessage.reset();
    } else if (changes.errorMessage) {
        copy.errorMessage = changes.errorMessage;
    }
    if (changes.elapsed) {
        copy.elapsed = changes.elapsed;
    }
    copy.outputFileCount = changes.outputFileCount.value_or(outputFileCount);
    copy.warnings = changes.warnings.value_or(warnings);
    return copy;
}
