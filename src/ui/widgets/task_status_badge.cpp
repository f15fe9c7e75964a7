/*
 * Paints a task's state in a fixed square: a ring while it runs, otherwise a single icon glyph.
 * setStatus stores the status and the progress before it calls updateAnimation, because
 * isIndeterminate answers from these two fields.
 */
#include "ui/widgets/task_status_badge.h"

#include <QPainter>
#include <algorithm>

#include "ui/theme/material_icons.h"
#include "ui/widgets/circular_progress_indicator.h"

namespace {

constexpr int ringSide = 22;
constexpr double ringStroke = 2.4;

struct Mark {
    char16_t glyph;
    int size;
    QColor color;
};

// Reads the theme's colours at each call, so a repaint picks up a new theme. paintEvent deals with
// running tasks before it gets here, which leaves the final return to cancelled ones.
Mark markFor(TaskStatus status) {
    const ColorScheme& s = AppTheme::current();
    switch (status) {
        case TaskStatus::queued:
            return {MaterialIcons::schedule, 20, s.onSurfaceVariant};
        case TaskStatus::completed:
            return {MaterialIcons::checkCircle, 22, s.primary};
        case TaskStatus::failed:
            return {MaterialIcons::error, 22, s.error};
        case TaskStatus::cancelled:
        case TaskStatus::running:
            break;
    }
    return {MaterialIcons::cancel, 22, s.onSurfaceVariant};
}

}  // namespace

TaskStatusBadge::TaskStatusBadge(QWidget* parent) : IndeterminateAnimation(parent) {
    setObjectName(QStringLiteral("taskStatusBadge"));
    setFixedSize(side, side);
    // Set here as well, because setStatus returns early for the initial state, queued at 0.
    setAccessibleName(label(status_));
}

void TaskStatusBadge::setTask(const ConversionTask& task) {
    setStatus(task.status, task.progress);
}

void TaskStatusBadge::setStatus(TaskStatus status, double progress) {
    // Clamped before the comparison, so 1.2 after 1.0 in the same status counts as no change.
    progress = std::clamp(progress, 0.0, 1.0);
    if (status == status_ && progress == progress_) {
        return;
    }
    status_ = status;
    progress_ = progress;
    setAccessibleName(label(status));
    updateAnimation();
    update();
}

void TaskStatusBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (status_ == TaskStatus::running) {
        const QRectF ring((width() - ringSide) / 2.0, (height() - ringSide) / 2.0, ringSide,
                          ringSide);
        // Zero is passed as no fraction, in line with isIndeterminate; 0.25 is passed as it is.
        CircularProgressIndicator::paint(
            painter, ring, ringStroke,
            progress_ > 0 ? std::optional<double>(progress_) : std::nullopt);
        return;
    }
    const Mark mark = markFor(status_);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(mark.color);
    painter.setFont(MaterialIcons::font(mark.size));
    painter.drawText(rect(), Qt::AlignCenter, MaterialIcons::text(mark.glyph));
}
