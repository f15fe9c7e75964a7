#pragma once

#include <QHash>
#include <QPoint>
#include <QWidget>
#include <optional>
#include <vector>

#include "models/file_info.h"

class MergeFileCard;
class QVBoxLayout;

// The merge order as a column of cards. A card is dragged by its handle: while the pointer
// moves, the card takes the place under it and the others make room; on release the list asks
// for the move from the card's old place to the place it ended in. Alt+Up and Alt+Down move
// the focused card by one, and it keeps the focus. The list does not scroll itself; while a
// card is dragged near the edge of the page's scroll area, the page scrolls.
class ReorderableFileList : public QWidget {
    Q_OBJECT

public:
    explicit ReorderableFileList(QWidget* parent = nullptr);

    // Shows these files in this order, keeping the cards (and the focus) of files still listed.
    void setFiles(const std::vector<FileInfo>& files);

    const std::vector<MergeFileCard*>& cards() const { return order_; }
    bool isDragging() const { return drag_.has_value(); }

Q_SIGNALS:
    void reorderRequested(int from, int to);
    void removeRequested(const QString& path);

private:
    MergeFileCard* _makeCard(const FileInfo& file);
    // Puts the cards into the layout in `order`.
    void _arrange(const std::vector<MergeFileCard*>& order);
    // The place the pointer is over: one slot per card, clamped to the list.
    int _slotAt(const QPoint& global) const;
    void _scrollNear(const QPoint& global);
    void _beginDrag(MergeFileCard* card);
    void _moveDrag(const QPoint& global);
    void _endDrag(const QPoint& global);

    QVBoxLayout* column_;
    std::vector<MergeFileCard*> order_;

    struct Drag {
        MergeFileCard* card;
        int from;
        int at;
    };
    std::optional<Drag> drag_;
};
