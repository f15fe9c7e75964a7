#pragma once

#include "models/conversion_task.h"
#include "ui/widgets/indeterminate_animation.h"

// A task's status at a glance, at the end of its row: a clock while it waits, a progress ring
// while it runs (turning while nothing is known yet), a check when it is done, an error mark
// when it failed and a cancel mark when it was stopped. Shared by the progress rows and the
// PDF tools screen. Its accessible name is the status's label ("Waiting", "Done" …).
class TaskStatusBadge : public IndeterminateAnimation {
    Q_OBJECT

public:
    explicit TaskStatusBadge(QWidget* parent = nullptr);

    void setTask(const ConversionTask& task);
    void setStatus(TaskStatus status, double progress = 0);

    TaskStatus status() const { return status_; }
    // The ring turns without a fraction: running with no progress reported yet.
    bool isIndeterminate() const override {
        return status_ == TaskStatus::running && progress_ <= 0;
    }

    QSize sizeHint() const override { return {side, side}; }

    static constexpr int side = 28;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TaskStatus status_ = TaskStatus::queued;
    double progress_ = 0;
};
