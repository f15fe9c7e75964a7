#include "ui/screens/pdf_tools/reorderable_file_list.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/screens/pdf_tools/drag_handle.h"
#include "ui/screens/pdf_tools/merge_file_card.h"

namespace {

constexpr int cardSpacing = 8;
// How close to the scroll area's edge the pointer must come for the page to scroll, and by
// how much each move scrolls it.
constexpr int edgeZone = 48;
constexpr int edgeStep = 24;

}  // namespace

ReorderableFileList::ReorderableFileList(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mergeList"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(cardSpacing);
}

MergeFileCard* ReorderableFileList::_makeCard(const FileInfo& file) {
    auto* card = new MergeFileCard(file, this);
    connect(card, &FileCard::removeRequested, this, &ReorderableFileList::removeRequested);
    connect(card, &MergeFileCard::moveRequested, this, [this, card](int delta) {
        const auto found = std::find(order_.begin(), order_.end(), card);
        if (found == order_.end() || drag_) {
            return;
        }
        const int from = int(found - order_.begin());
        const int to = from + delta;
        if (to >= 0 && to < int(order_.size())) {
            Q_EMIT reorderRequested(from, to);
        }
    });
    connect(card->handle(), &DragHandle::dragStarted, this, [this, card] { _beginDrag(card); });
    connect(card->handle(), &DragHandle::dragMoved, this, &ReorderableFileList::_moveDrag);
    connect(card->handle(), &DragHandle::dragEnded, this, &ReorderableFileList::_endDrag);
    return card;
}

void ReorderableFileList::setFiles(const std::vector<FileInfo>& files) {
    QHash<QString, MergeFileCard*> kept;
    for (MergeFileCard* card : order_) {
        kept.insert(card->file().path, card);
    }
    std::vector<MergeFileCard*> order;
    order.reserve(files.size());
    for (const FileInfo& file : files) {
        MergeFileCard* card = kept.take(file.path);
        order.push_back(card != nullptr ? card : _makeCard(file));
    }
    for (MergeFileCard* gone : std::as_const(kept)) {
        if (drag_ && drag_->card == gone) {
            drag_.reset();
        }
        column_->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    order_ = std::move(order);
    if (!drag_) {
        _arrange(order_);
    }
}

void ReorderableFileList::_arrange(const std::vector<MergeFileCard*>& order) {
    for (int i = 0; i < int(order.size()); ++i) {
        if (column_->indexOf(order[i]) != i) {
            // Moving a widget within its layout keeps it, its state and its focus.
            column_->removeWidget(order[i]);
            column_->insertWidget(i, order[i]);
        }
        order[i]->show();
    }
}

int ReorderableFileList::_slotAt(const QPoint& global) const {
    if (order_.empty()) {
        return 0;
    }
    // Every card has the same height, so each place is one pitch tall wherever the dragged
    // card is shown at the moment.
    const int pitch = std::max(1, order_.front()->height() + cardSpacing);
    const int y = mapFromGlobal(global).y();
    return std::clamp(y / pitch - (y < 0 ? 1 : 0), 0, int(order_.size()) - 1);
}

void ReorderableFileList::_scrollNear(const QPoint& global) {
    for (QWidget* parent = parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
        auto* scroll = qobject_cast<QScrollArea*>(parent);
        if (scroll == nullptr) {
            continue;
        }
        const int y = scroll->viewport()->mapFromGlobal(global).y();
        QScrollBar* bar = scroll->verticalScrollBar();
        if (y < edgeZone) {
            bar->setValue(bar->value() - edgeStep);
        } else if (y > scroll->viewport()->height() - edgeZone) {
            bar->setValue(bar->value() + edgeStep);
        }
        return;
    }
}

void ReorderableFileList::_beginDrag(MergeFileCard* card) {
    const auto found = std::find(order_.begin(), order_.end(), card);
    if (found == order_.end()) {
        return;
    }
    const int from = int(found - order_.begin());
    drag_ = Drag{card, from, from};
    card->setLifted(true);
    card->setFocus(Qt::MouseFocusReason);
}

void ReorderableFileList::_moveDrag(const QPoint& global) {
    if (!drag_) {
        return;
    }
    _scrollNear(global);
    const int at = _slotAt(global);
    if (at == drag_->at) {
        return;
    }
    drag_->at = at;
    // The others make room: the dragged card is shown at the place it would land on.
    std::vector<MergeFileCard*> preview = order_;
    preview.erase(preview.begin() + drag_->from);
    preview.insert(preview.begin() + at, drag_->card);
    _arrange(preview);
}

void ReorderableFileList::_endDrag(const QPoint& global) {
    if (!drag_) {
        return;
    }
    const Drag drag = *drag_;
    const int to = _slotAt(global);
    drag_.reset();
    drag.card->setLifted(false);
    if (to != drag.from) {
        Q_EMIT reorderRequested(drag.from, to);
    }
    // Whatever the state made of the request (it may have refused it), the cards show its
    // order.
    _arrange(order_);
}
