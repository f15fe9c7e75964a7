/*
 * Shows a long list of tasks while building widgets only for the rows near the viewport. New tasks
 * or a new width lead to heights, then to row positions in _layOut(), then to widgets in
 * _placeRows(); scrolling, moving or a viewport resize needs only the last step. tasks_, rows_ and
 * heights_ share one index and one size, and tops_ has one entry more. A changed height must pass
 * through _layOut() before rows are placed, or they land at old positions.
 */
#include "ui/screens/task_row_list.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "ui/screens/conversion_task_row.h"

TaskRowList::TaskRowList(QScrollArea& scrollArea, ThumbnailCache* thumbnails, QWidget* parent)
    : QWidget(parent), scrollArea_(scrollArea), thumbnails_(thumbnails) {
    setObjectName(QStringLiteral("taskRows"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The closing entry exists even without tasks, since the size hints read tops_.back() and the
    // row search stops at end() - 1.
    tops_ = {0};
    scrollArea_.viewport()->installEventFilter(this);
    connect(scrollArea_.verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TaskRowList::_placeRows);
}

ConversionTaskRow* TaskRowList::builtRow(std::size_t index) const {
    return index < rows_.size() ? rows_[index] : nullptr;
}

void TaskRowList::setTasks(const std::vector<ConversionTask>& tasks) {
    // Tasks count as the same only with equal ids in equal order; one added, removed or moved task
    // replaces every row.
    bool sameTasks = tasks.size() == tasks_.size();
    for (std::size_t i = 0; sameTasks && i < tasks.size(); ++i) {
        sameTasks = tasks[i].id == tasks_[i].id;
    }
    if (!sameTasks) {
        // Must come before rows_ is reassigned, which would lose the pointers and leave the old
        // widgets showing.
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            _dropRow(i);
        }
        tasks_ = tasks;
        rows_.assign(tasks_.size(), nullptr);
        heights_.resize(tasks_.size());
        for (std::size_t i = 0; i < tasks_.size(); ++i) {
            heights_[i] = _heightOf(tasks_[i]);
        }
    } else {
        for (std::size_t i = 0; i < tasks.size(); ++i) {
            if (tasks[i] == tasks_[i]) {
                continue;
            }
            tasks_[i] = tasks[i];
            heights_[i] = _heightOf(tasks_[i]);
            if (rows_[i] != nullptr) {
                rows_[i]->setTask(tasks_[i]);
            }
        }
    }
    _layOut();
    _placeRows();
}

// Tasks with equal keys share one height, so a thousand tasks with two distinct keys are measured
// twice. The cache holds for one width only, and resizeEvent() empties it when that changes.
int TaskRowList::_heightOf(const ConversionTask& task) {
    const QString key = ConversionTaskRow::heightKey(task);
    const auto known = heightByKey_.constFind(key);
    if (known != heightByKey_.constEnd()) {
        return *known;
    }
    if (measure_ == nullptr) {
        measure_ = new ConversionTaskRow(task, nullptr, this);
        measure_->hide();
    } else {
        measure_->setTask(task);
    }
    const int height = measure_->heightAt(std::max(width(), 1));
    heightByKey_.insert(key, height);
    return height;
}

void TaskRowList::_layOut() {
    tops_.resize(tasks_.size() + 1);
    int y = 0;
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        tops_[i] = y;
        y += heights_[i] + spacing;
    }
    // The gap after the last row is taken off again: heights 50, 60 and 50 start at 0, 58 and 126
    // and end at 184 - 8 = 176. An empty list gets 0 instead of -8.
    tops_[tasks_.size()] = tasks_.empty() ? 0 : y - spacing;
    if (sizeHint().height() != height()) {
        updateGeometry();
    }
}

QSize TaskRowList::sizeHint() const {
    return {minimumSizeHint().width(), tops_.back()};
}

QSize TaskRowList::minimumSizeHint() const {
    return {measure_ != nullptr ? measure_->minimumSizeHint().width() : 0, tops_.back()};
}

void TaskRowList::_placeRows() {
    QWidget* viewport = scrollArea_.viewport();
    // The viewport's top edge in the list's coordinates, negative while the list starts below it.
    // mapFrom() needs the list to sit inside that viewport.
    const int viewTop = mapFrom(viewport, QPoint(0, 0)).y();
    const int viewHeight = viewport->height();
    // A screenful either side is built ahead of a scroll; rows are dropped only twice as far
    // away, so scrolling back and forth does not build the same rows again and again.
    const auto rowsBetween = [&](int top, int bottom) {
        // Steps back one row to include the one that `top` cuts through. With starts 0, 58 and
        // 126, the span 60 to 130 gives rows 1 up to but not including 3.
        const auto first = std::upper_bound(tops_.begin(), tops_.end() - 1, top);
        const auto last = std::lower_bound(tops_.begin(), tops_.end() - 1, bottom);
        const std::size_t from =
            first == tops_.begin() ? 0 : std::size_t(first - tops_.begin()) - 1;
        return std::pair{from, std::size_t(last - tops_.begin())};
    };
    // With the view at 1000 and 600 high, rows are built from 400 to 2200 and kept from -200 to
    // 2800.
    const auto [buildFrom, buildTo] = rowsBetween(viewTop - viewHeight, viewTop + 2 * viewHeight);
    const auto [keepFrom, keepTo] = rowsBetween(viewTop - 2 * viewHeight, viewTop + 3 * viewHeight);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i] == nullptr) {
            if (i < buildFrom || i >= buildTo) {
                continue;
            }
            rows_[i] = new ConversionTaskRow(tasks_[i], thumbnails_, this);
        } else if (i < keepFrom || i >= keepTo) {
            _dropRow(i);
            continue;
        }
        rows_[i]->setGeometry(0, tops_[i], width(), heights_[i]);
        rows_[i]->show();
    }
}

void TaskRowList::_dropRow(std::size_t index) {
    // Deleted later: the row may be inside one of its own event handlers.
    if (rows_[index] != nullptr) {
        rows_[index]->hide();
        rows_[index]->deleteLater();
        rows_[index] = nullptr;
    }
}

void TaskRowList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (width() != measuredWidth_) {
        // Messages wrap differently at another width: every height is worked out again, once
        // per kind of row.
        measuredWidth_ = width();
        heightByKey_.clear();
        for (std::size_t i = 0; i < tasks_.size(); ++i) {
            heights_[i] = _heightOf(tasks_[i]);
        }
        _layOut();
    }
    _placeRows();
}

void TaskRowList::moveEvent(QMoveEvent* event) {
    // Something above grew or shrank: other rows are now in sight.
    QWidget::moveEvent(event);
    _placeRows();
}

bool TaskRowList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scrollArea_.viewport() && event->type() == QEvent::Resize) {
        _placeRows();
    }
    return QWidget::eventFilter(watched, event);
}
