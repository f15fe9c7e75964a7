#pragma once

#include <QWidget>
#include <optional>

#include "models/conversion_task.h"

class FileCard;
class FormatPill;
class InfoRow;
class LinearProgressIndicator;
class QLabel;
class QVBoxLayout;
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

    // What decides the height of a row showing this task: rows of tasks with the same key are
    // equally high at the same width, so a list can size rows it has not built.
    static QString heightKey(const ConversionTask& task);

    // The height of the row at this width.
    int heightAt(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Which of the details lines the task's state shows.
    struct Details {
        bool running = false;
        bool failed = false;
        bool showsSize = false;
        bool showsCount = false;
        bool showsElapsed = false;
        bool showsCompleted() const { return showsSize || showsCount || showsElapsed; }
    };
    static Details detailsOf(const ConversionTask& task);

    void _show();
    // The three kinds of details are made the first time they are shown: a batch of a thousand
    // files would otherwise carry thousands of hidden widgets that every layout and repaint
    // walks through.
    void _makeRunning();
    void _makeError();
    void _makeCompleted();

    ConversionTask task_;
    QVBoxLayout* column_;
    FileCard* card_;
    TaskStatusBadge* badge_;
    QWidget* running_ = nullptr;
    LinearProgressIndicator* progress_ = nullptr;
    QLabel* percent_ = nullptr;
    QLabel* speed_ = nullptr;
    InfoRow* error_ = nullptr;
    QWidget* completed_ = nullptr;
    SizeDeltaBadge* sizeDelta_ = nullptr;
    FormatPill* fileCount_ = nullptr;
    QLabel* elapsed_ = nullptr;
};
