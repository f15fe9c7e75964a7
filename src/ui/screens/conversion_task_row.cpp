#include "ui/screens/conversion_task_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/theme/material_icons.h"
#include "ui/widgets/file_card.h"
#include "ui/widgets/format_pill.h"
#include "ui/widgets/info_row.h"
#include "ui/widgets/linear_progress_indicator.h"
#include "ui/widgets/size_delta_badge.h"
#include "ui/widgets/task_status_badge.h"
#include "ui/widgets/ui_helpers.h"
#include "utils/helpers.h"

namespace {

// The details line starts under the file's name, past the card's 48 px tile.
constexpr int detailsIndent = 74;

}  // namespace

ConversionTaskRow::ConversionTaskRow(const ConversionTask& task, ThumbnailCache* thumbnails,
                                     QWidget* parent)
    : QWidget(parent), task_(task) {
    setObjectName(QStringLiteral("taskRow"));
    setAccessibleName(task.input.name);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    card_ = new FileCard(task.input, thumbnails, false, this);
    badge_ = new TaskStatusBadge(card_);
    card_->setTrailing(badge_);
    column_->addWidget(card_);
    _show();
}

void ConversionTaskRow::setTask(const ConversionTask& task) {
    if (task == task_) {
        return;
    }
    task_ = task;
    _show();
}

void ConversionTaskRow::_makeRunning() {
    running_ = new QWidget(this);
    auto* runningRow = new QHBoxLayout(running_);
    runningRow->setContentsMargins(detailsIndent, 0, 16, 14);
    runningRow->setSpacing(10);
    progress_ = Ui::named(new LinearProgressIndicator(4, running_), QStringLiteral("taskProgress"));
    percent_ = Ui::named(Ui::label(QString(), TextStyle::labelMedium, true, running_),
                         QStringLiteral("taskPercent"));
    speed_ = Ui::named(Ui::label(QString(), TextStyle::labelMedium, true, running_),
                       QStringLiteral("taskSpeed"));
    runningRow->addWidget(progress_, 1, Qt::AlignVCenter);
    runningRow->addWidget(percent_);
    runningRow->addWidget(speed_);
    column_->addWidget(running_);
}

void ConversionTaskRow::_makeError() {
    error_ = Ui::named(new InfoRow(MaterialIcons::errorOutline, QString(), true, this),
                       QStringLiteral("taskError"));
    error_->setContentsMargins(detailsIndent, 0, 16, 14);
    column_->addWidget(error_);
}

void ConversionTaskRow::_makeCompleted() {
    completed_ = new QWidget(this);
    auto* doneRow = new QHBoxLayout(completed_);
    doneRow->setContentsMargins(detailsIndent, 0, 16, 14);
    doneRow->setSpacing(8);
    sizeDelta_ = new SizeDeltaBadge(completed_);
    fileCount_ = Ui::named(new FormatPill(QString(), std::nullopt, 0, false, completed_),
                           QStringLiteral("fileCountPill"));
    elapsed_ = Ui::named(Ui::label(QString(), TextStyle::labelMedium, true, completed_),
                         QStringLiteral("taskElapsed"));
    doneRow->addWidget(sizeDelta_);
    doneRow->addWidget(fileCount_);
    doneRow->addStretch(1);
    doneRow->addWidget(elapsed_);
    column_->addWidget(completed_);
}

ConversionTaskRow::Details ConversionTaskRow::detailsOf(const ConversionTask& task) {
    Details details;
    details.running = task.status == TaskStatus::running;
    details.failed = task.status == TaskStatus::failed && task.errorMessage.has_value();
    const bool completed = task.status == TaskStatus::completed;
    details.showsSize = completed && task.outputSizeBytes.has_value();
    details.showsCount = completed && task.outputFileCount > 1;
    details.showsElapsed = completed && task.elapsed.has_value();
    return details;
}

QString ConversionTaskRow::heightKey(const ConversionTask& task) {
    const Details details = detailsOf(task);
    if (details.running) {
        return QStringLiteral("running");
    }
    if (details.failed) {
        // The message wraps, so its words decide the height.
        return QStringLiteral("failed:") + *task.errorMessage;
    }
    if (!details.showsCompleted()) {
        return QString();
    }
    return QStringLiteral("completed:%1%2%3")
        .arg(int(details.showsSize))
        .arg(int(details.showsCount))
        .arg(int(details.showsElapsed));
}

int ConversionTaskRow::heightAt(int width) const {
    // A row never shown has details that were never styled either, and styling can change
    // their fonts and so their heights. Its layouts were never run either: they may still hold
    // the sizes of details from before they appeared, went or changed.
    ensurePolished();
    for (QWidget* child : findChildren<QWidget*>()) {
        child->ensurePolished();
        child->updateGeometry();
    }
    column_->invalidate();
    return hasHeightForWidth() ? heightForWidth(width) : sizeHint().height();
}

void ConversionTaskRow::_show() {
    const ConversionTask& task = task_;
    badge_->setTask(task);
    const Details details = detailsOf(task);

    const bool running = details.running;
    if (running && running_ == nullptr) {
        _makeRunning();
    }
    if (running_ != nullptr) {
        running_->setVisible(running);
    }
    if (running) {
        progress_->setValue(task.progress > 0 ? std::optional<double>(task.progress)
                                              : std::nullopt);
        percent_->setText(QStringLiteral("%1%").arg(task.percentage()));
        speed_->setVisible(task.speed.has_value());
        speed_->setText(task.speed ? QStringLiteral("%1×").arg(*task.speed, 0, 'f', 1) : QString());
    }

    const bool failed = details.failed;
    if (failed && error_ == nullptr) {
        _makeError();
    }
    if (error_ != nullptr) {
        error_->setVisible(failed);
        error_->setText(task.errorMessage.value_or(QString()));
    }

    const bool showsSize = details.showsSize;
    const bool showsCount = details.showsCount;
    const bool showsElapsed = details.showsElapsed;
    const bool showsCompleted = details.showsCompleted();
    if (showsCompleted && completed_ == nullptr) {
        _makeCompleted();
    }
    if (completed_ == nullptr) {
        return;
    }
    completed_->setVisible(showsCompleted);
    sizeDelta_->setVisible(showsSize);
    if (showsSize) {
        sizeDelta_->setSizes(task.input.sizeBytes, *task.outputSizeBytes);
    }
    fileCount_->setVisible(showsCount);
    fileCount_->setText(tr("%1 files").arg(task.outputFileCount));
    elapsed_->setVisible(showsElapsed);
    elapsed_->setText(task.elapsed ? Helpers::formatElapsed(*task.elapsed) : QString());
}

void ConversionTaskRow::paintEvent(QPaintEvent*) {
    // The card's own colour under the details, so card and details read as one.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::current().surfaceContainerLow);
    painter.drawRoundedRect(QRectF(rect()), AppTheme::radiusMedium, AppTheme::radiusMedium);
}
