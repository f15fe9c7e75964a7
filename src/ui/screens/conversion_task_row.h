#pragma once

#include <QWidget>
#include <optional>

#include "models/conversion_task.h"

class FileCard;
class FormatPill;
class InfoRow;
class LinearProgressIndicator;
class QLabel;
class SizeDeltaBadge;
class TaskStatusBadge;
class ThumbnailCache;

// One file of a running batch: its card with the status badge, and under it what is known so
// far: the progress bar, percentage and speed while it runs, the error when it failed, and the
// size change, number of files and time taken once it is done.
class ConversionTaskRow : public QWidget {
    Q_OBJECT

public:
    ConversionTaskRow(const ConversionTask& task, ThumbnailCache* thumbnails,
                      QWidget* parent = nullptr);

    // Shows the task's new state; does nothing when nothing the row shows changed.
    void setTask(const ConversionTask& task);
    const ConversionTask& task() const { return task_; }

    TaskStatusBadge* badge() const { return badge_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _show();

    ConversionTask task_;
    FileCard* card_;
    TaskStatusBadge* badge_;
    QWidget* running_;
    LinearProgressIndicator* progress_;
    QLabel* percent_;
    QLabel* speed_;
    InfoRow* error_;
    QWidget* completed_;
    SizeDeltaBadge* sizeDelta_;
    FormatPill* fileCount_;
    QLabel* elapsed_;
};
