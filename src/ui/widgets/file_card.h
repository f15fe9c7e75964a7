#pragma once

#include <QPixmap>
#include <QRect>
#include <QWidget>
#include <optional>

#include "models/file_info.h"

class QToolButton;
class ThumbnailCache;

// How one input file looks as a card: a picture thumbnail or the tile of its kind, the name,
// a badge with its format, its size (with a warning mark from 200 MiB on) and room at the
// right for a remove button or another trailing element. Shared by the FileCard widget and
// by the rows of long file lists, which paint cards without a widget each.
namespace FileCardPainter {

inline constexpr int height = 72;
inline constexpr int trailingWidth = 40;
inline constexpr qint64 largeFileBytes = 209715200;  // 200 MiB

// Paints the card into `rect`; `thumbnail` replaces the kind tile when given. The trailing
// area, `trailingSpace` pixels wide, is left empty for the caller.
void paint(QPainter& painter, const QRect& rect, const FileInfo& file,
           const std::optional<QPixmap>& thumbnail, bool hovered,
           int trailingSpace = trailingWidth);

// Where the trailing element goes in a card painted into `rect`.
QRect trailingRect(const QRect& rect);

// Paints the compact close button of list rows into `rect`.
void paintRemoveButton(QPainter& painter, const QRect& rect, bool hovered);

}  // namespace FileCardPainter

// One input file as a card widget (progress rows, the PDF tools list): a remove button with
// the tooltip "Remove from list" when removable, or the trailing element given.
class FileCard : public QWidget {
    Q_OBJECT

public:
    // `thumbnails` may be null: no picture thumbnail then.
    FileCard(const FileInfo& file, ThumbnailCache* thumbnails, bool removable,
             QWidget* parent = nullptr);

    // Puts `trailing` at the right instead of the remove button; the card keeps it.
    void setTrailing(QWidget* trailing);

    const FileInfo& file() const { return file_; }
    QToolButton* removeButton() const { return remove_; }
    bool showsThumbnail() const;

    QSize sizeHint() const override { return {400, FileCardPainter::height}; }

Q_SIGNALS:
    void removeRequested(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::optional<QPixmap> _thumbnail() const;
    void _placeTrailing();

    FileInfo file_;
    ThumbnailCache* thumbnails_;
    QToolButton* remove_ = nullptr;
    QWidget* trailing_ = nullptr;
};
