#pragma once

#include <QBasicTimer>
#include <QWidget>

#include "models/conversion_task.h"

// A task's status at a glance, at the end of its row: a clock while it waits, a progress ring
// while it runs (turning while nothing is known yet), a check when it is done, an error mark
// when it failed and a cancel mark when it was stopped. Shared by the progress rows and the
// PDF tools screen. Its accessible name is the status's label ("Waiting", "Done" …).
class TaskStatusBadge : public QWidget {
    Q_OBJECT

public:
    explicit TaskStatusBadge(QWidget* parent = nullptr);

    void setTask(const ConversionTask& task);
    void setStatus(TaskStatus status, double progress = 0);

    TaskStatus status() const { return status_; }
    // The ring turns without a fraction: running with no progress reported yet.
    bool isIndeterminate() const { return status_ == TaskStatus::running && progress_ <= 0; }

    QSize sizeHint() const override { return {side, side}; }

    static constexpr int side = 28;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void _updateAnimation();

    TaskStatus status_ = TaskStatus::queued;
    double progress_ = 0;
    QBasicTimer animation_;
};
