#pragma once

#include <QListView>
#include <QStyledItemDelegate>

#include "ui/widgets/file_list_model.h"

class ThumbnailCache;

// The home screen's file list: one card per file, painted by a delegate so that a thousand
// files cost a thousand rows of data, not a thousand widgets; only the rows on screen are
// painted and only their thumbnails are decoded. Each card has a close button ("Remove from
// list"); Delete removes the current file.
class FileListView : public QListView {
    Q_OBJECT

public:
    FileListView(ThumbnailCache& thumbnails, QWidget* parent = nullptr);

    void setFiles(const std::vector<FileInfo>& files);
    FileListModel& fileModel() { return model_; }

    // Where a row's close button is, in viewport coordinates.
    QRect removeButtonRect(int row) const;

    // The list shows this many cards before it scrolls on its own.
    static constexpr int visibleRows = 5;
    static constexpr int rowSpacing = 8;

Q_SIGNALS:
    void removeRequested(const QString& path);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    class Delegate;
    void _fitHeight();
    int _rowAt(const QPoint& position) const;

    FileListModel model_;
    ThumbnailCache& thumbnails_;
    int hoveredRow_ = -1;
    bool removeHovered_ = false;
};
