#pragma once

#include <QHash>
#include <QWidget>
#include <vector>

#include "models/conversion_task.h"

class ConversionTaskRow;
class QScrollArea;
class ThumbnailCache;

// The rows of a batch's files, one per task and in the tasks' order, inside a page that
// scrolls. Only the rows in sight, and a screenful above and below them, exist as widgets;
// the others are space of the height their row would have. A batch of a thousand files thus
// costs a few dozen widgets, and a progress report moves only those, however long the list.
class TaskRowList : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 8;

    // `scrollArea` is the page this list scrolls in; it outlives the list.
    TaskRowList(QScrollArea& scrollArea, ThumbnailCache* thumbnails, QWidget* parent = nullptr);

    // Shows these tasks: rows of the same tasks are updated in place, others replaced.
    void setTasks(const std::vector<ConversionTask>& tasks);

    // The row of the task at `index`, or null while that row is out of sight and not built.
    ConversionTaskRow* builtRow(std::size_t index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int _heightOf(const ConversionTask& task);
    // Works out where each row starts, and tells the page when the list's height changed.
    void _layOut();
    // Builds the rows near the visible part, drops those far from it, and places the rest.
    void _placeRows();
    void _dropRow(std::size_t index);

    QScrollArea& scrollArea_;
    ThumbnailCache* thumbnails_;
    // Never shown: sizes rows that are not built.
    ConversionTaskRow* measure_ = nullptr;
    std::vector<ConversionTask> tasks_;
    std::vector<ConversionTaskRow*> rows_;  // null where not built
    std::vector<int> heights_;
    std::vector<int> tops_;  // where each row starts; one more entry: the list's height
    // Row heights by ConversionTaskRow::heightKey at `measuredWidth_`.
    QHash<QString, int> heightByKey_;
    int measuredWidth_ = -1;
};
