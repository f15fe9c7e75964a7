/*
 * Shows files as painted cards whose remove buttons are not widgets, so hover, clicks and tooltips
 * are worked out here from positions. The mouse handlers test against removeButtonRect(), which
 * matches the rectangle the delegate paints, and leave the hover state in hoveredRow_ and
 * removeHovered_ for the next paint. A removal is only requested through removeRequested; the rows
 * change when setFiles() is called, and the model's row signals then refit the height.
 */
#include "ui/widgets/file_list_view.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include "ui/theme/app_theme.h"
#include "ui/widgets/file_card.h"
#include "ui/widgets/thumbnail_cache.h"

// Takes files, hover state and thumbnails straight from the view, which is also its QObject parent
// and so deletes it.
class FileListView::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(FileListView& view) : QStyledItemDelegate(&view), view_(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const FileInfo& file = view_.model_.fileAt(index.row());
        // The gap between cards belongs to the bottom of each cell. removeButtonRect() cuts off
        // the same strip, and the two must stay equal or clicks would miss the painted button.
        const QRect card = option.rect.adjusted(0, 0, 0, -rowSpacing);
        std::optional<QPixmap> thumbnail;
        // Only images ask the cache; other kinds reach the painter with an empty thumbnail.
        if (file.kind == MediaKind::image) {
            thumbnail = view_.thumbnails_.thumbnail(file.path);
        }
        const bool hovered = view_.hoveredRow_ == index.row();
        FileCardPainter::paint(*painter, card, file, thumbnail, hovered);
        FileCardPainter::paintRemoveButton(*painter, FileCardPainter::trailingRect(card),
                                           hovered && view_.removeHovered_);
        if (option.state & QStyle::State_HasFocus && view_.hasFocus()) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(AppTheme::current().primary, 2));
            painter->setBrush(Qt::NoBrush);
            // Marks the current row, the one Delete acts on. The inset of 1 keeps the pen, 2 wide
            // and centred on the line, inside the card.
            painter->drawRoundedRect(QRectF(card).adjusted(1, 1, -1, -1), AppTheme::radiusMedium,
                                     AppTheme::radiusMedium);
            painter->restore();
        }
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {300, FileCardPainter::height + rowSpacing};
    }

private:
    FileListView& view_;
};

FileListView::FileListView(ThumbnailCache& thumbnails, QWidget* parent)
    : QListView(parent), thumbnails_(thumbnails) {
    setObjectName(QStringLiteral("fileList"));
    setAccessibleName(tr("Files"));
    setModel(&model_);
    setItemDelegate(new Delegate(*this));
    // Holds because sizeHint() gives the same height for every row; a delegate with varying
    // heights would have to drop this.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, move events arrive only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    verticalScrollBar()->setSingleStep(24);
    // A thumbnail that becomes ready later changes no model data, so the viewport has to be told
    // to repaint.
    connect(&thumbnails_, &ThumbnailCache::ready, viewport(), qOverload<>(&QWidget::update));
    connect(&model_, &QAbstractItemModel::rowsInserted, this, &FileListView::_fitHeight);
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, &FileListView::_fitHeight);
    connect(&model_, &QAbstractItemModel::modelReset, this, &FileListView::_fitHeight);
    _fitHeight();
}

void FileListView::setFiles(const std::vector<FileInfo>& files) {
    model_.setFiles(files);
}

void FileListView::_fitHeight() {
    // With 3 files the height is 3 rows, with 5 it is 5 rows, and from 6 on it stays at 5 and a
    // half. An empty list gets height 0.
    const int rows = std::min(model_.rowCount(), visibleRows);
    const int rowHeight = FileCardPainter::height + rowSpacing;
    // Half a row more than fits when the list scrolls, so the cut-off card says "there's more".
    const int extra = model_.rowCount() > visibleRows ? rowHeight / 2 : 0;
    setFixedHeight(rows * rowHeight + extra);
}

int FileListView::_rowAt(const QPoint& position) const {
    const QModelIndex index = indexAt(position);
    return index.isValid() ? index.row() : -1;
}

QRect FileListView::removeButtonRect(int row) const {
    const QRect cell = visualRect(model_.index(row));
    return FileCardPainter::trailingRect(cell.adjusted(0, 0, 0, -rowSpacing));
}

void FileListView::mouseMoveEvent(QMouseEvent* event) {
    const int row = _rowAt(event->position().toPoint());
    const bool overRemove = row >= 0 && removeButtonRect(row).contains(event->position().toPoint());
    // Repaints only when the row or the button state changes, not on every pixel the pointer
    // moves.
    if (row != hoveredRow_ || overRemove != removeHovered_) {
        hoveredRow_ = row;
        removeHovered_ = overRemove;
        viewport()->setCursor(overRemove ? Qt::PointingHandCursor : Qt::ArrowCursor);
        viewport()->update();
    }
    QListView::mouseMoveEvent(event);
}

void FileListView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    const int row = _rowAt(position);
    // The position is tested afresh instead of trusting the hover state, since rows may have moved
    // under a still pointer.
    if (event->button() == Qt::LeftButton && row >= 0 && removeButtonRect(row).contains(position)) {
        Q_EMIT removeRequested(model_.fileAt(row).path);
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void FileListView::leaveEvent(QEvent* event) {
    hoveredRow_ = -1;
    removeHovered_ = false;
    viewport()->update();
    QListView::leaveEvent(event);
}

void FileListView::keyPressEvent(QKeyEvent* event) {
    // The current index exists even though selection is turned off, so the keyboard can still pick
    // a row to remove.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
        currentIndex().isValid()) {
        Q_EMIT removeRequested(model_.fileAt(currentIndex().row()).path);
        return;
    }
    QListView::keyPressEvent(event);
}

bool FileListView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = _rowAt(help->pos());
        // Over the button its own tip wins; elsewhere the base class shows the model's tooltip,
        // which is the file path.
        if (row >= 0 && removeButtonRect(row).contains(help->pos())) {
            QToolTip::showText(help->globalPos(), tr("Remove from list"), viewport());
            return true;
        }
    }
    return QListView::viewportEvent(event);
}
