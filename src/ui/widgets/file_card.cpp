/*
 * Draws a file card with plain painter calls and wraps that drawing in a widget. FileCardPainter
 * keeps no state and works from the rectangle and FileInfo it is handed, so a caller without a
 * widget gets the same picture. FileCard adds the live parts: it asks for the thumbnail again at
 * each paint, repaints when the cache reports its file ready, and puts a real child widget in the
 * space left at the right. That child is positioned by hand, not by a layout, so each resize has
 * to place it again.
 */
#include "ui/widgets/file_card.h"

#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <algorithm>

#include "ui/theme/material_icons.h"
#include "ui/widgets/format_pill.h"
#include "ui/widgets/thumbnail_cache.h"
#include "ui/widgets/ui_helpers.h"
#include "utils/helpers.h"

namespace {

constexpr int padding = 12;
constexpr int tileSide = 48;
constexpr int tileRadius = 10;

}  // namespace

namespace FileCardPainter {

// In a card 400 px wide and 72 high at the origin this gives x = 351, y = 20, 36 by 32. QRect's
// right() is left + width - 1, here 399.
QRect trailingRect(const QRect& rect) {
    return {rect.right() - padding - trailingWidth + 4, rect.top() + (rect.height() - 32) / 2,
            trailingWidth - 4, 32};
}

void paint(QPainter& painter, const QRect& rect, const FileInfo& file,
           const std::optional<QPixmap>& thumbnail, bool hovered, int trailingSpace) {
    const ColorScheme& s = AppTheme::current();
    const KindColors kind = KindColors::of(file.kind, s);
    // The painter belongs to the caller and may go on to paint other cards, so its pen, font and
    // hints are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    painter.setPen(Qt::NoPen);
    painter.setBrush(hovered ? s.surfaceContainer : s.surfaceContainerLow);
    painter.drawRoundedRect(QRectF(rect), AppTheme::radiusMedium, AppTheme::radiusMedium);

    const QRect tile(rect.left() + padding, rect.top() + (rect.height() - tileSide) / 2, tileSide,
                     tileSide);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(tile), tileRadius, tileRadius);
    if (thumbnail && !thumbnail->isNull()) {
        // The inner save confines the clip to the picture; otherwise the name and the badge would
        // be clipped to the tile as well.
        painter.save();
        painter.setClipPath(rounded);
        // Cover the square: scale the shorter side to fit, crop the rest evenly.
        const QSize source = thumbnail->size();
        const int side = std::min(source.width(), source.height());
        // A picture of 1200 by 800 keeps an 800 px square starting at x = 200, y = 0.
        const QRect crop((source.width() - side) / 2, (source.height() - side) / 2, side, side);
        painter.drawPixmap(tile, *thumbnail, crop);
        painter.restore();
    } else {
        painter.fillPath(rounded, kind.container);
        painter.setPen(kind.color);
        painter.setFont(MaterialIcons::font(22));
        painter.drawText(tile, Qt::AlignCenter,
                         MaterialIcons::text(MaterialIcons::forKind(file.kind)));
    }

    const int textLeft = tile.right() + 14;
    // Long names stop short of the trailing element. In a 400 px card the text runs from 73 to
    // 343, or to 283 with a trailing space of 100; a space below trailingWidth counts as
    // trailingWidth.
    const int textRight = rect.right() - padding - std::max(trailingWidth, trailingSpace) - 4;
    const QFont nameFont = AppTheme::font(TextStyle::labelLarge);
    painter.setFont(nameFont);
    painter.setPen(s.onSurface);
    const QFontMetrics nameMetrics(nameFont);
    const QRect nameRect(textLeft, rect.top() + 14, std::max(0, textRight - textLeft),
                         nameMetrics.height());
    // Eliding in the middle keeps both the start of the name and its extension in view.
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(file.name, Qt::ElideMiddle, nameRect.width()));

    const int rowTop = nameRect.bottom() + 6;
    const QSize pill = FormatPill::paint(painter, QPoint(textLeft, rowTop), file.formatLabel(),
                                         kind.color, 0, true);
    const QFont sizeFont = AppTheme::font(TextStyle::bodySmall);
    painter.setFont(sizeFont);
    painter.setPen(s.onSurfaceVariant);
    const QString size = Helpers::formatBytes(file.sizeBytes);
    // The badge's width depends on its label, so the size text is placed from what
    // FormatPill::paint returns.
    const int sizeLeft = textLeft + pill.width() + 8;
    const int sizeWidth = QFontMetrics(sizeFont).horizontalAdvance(size);
    painter.drawText(QRect(sizeLeft, rowTop, sizeWidth + 2, pill.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, size);
    if (file.sizeBytes >= largeFileBytes) {
        painter.setPen(s.error);
        painter.setFont(MaterialIcons::font(14));
        painter.drawText(QRect(sizeLeft + sizeWidth + 6, rowTop, 16, pill.height()),
                         Qt::AlignCenter, MaterialIcons::text(MaterialIcons::warning));
    }
    painter.restore();
}

void paintRemoveButton(QPainter& painter, const QRect& rect, bool hovered) {
    const ColorScheme& s = AppTheme::current();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(s.onSurface, 0.08));
        painter.drawEllipse(QRectF(rect).adjusted(1, 1, -1, -1));
    }
    painter.setPen(s.onSurfaceVariant);
    painter.setFont(MaterialIcons::font(18));
    painter.drawText(rect, Qt::AlignCenter, MaterialIcons::text(MaterialIcons::close));
    painter.restore();
}

}  // namespace FileCardPainter

FileCard::FileCard(const FileInfo& file, ThumbnailCache* thumbnails, bool removable,
                   QWidget* parent)
    : QWidget(parent), file_(file), thumbnails_(thumbnails) {
    setObjectName(QStringLiteral("fileCard"));
    setAccessibleName(file.name);
    setMinimumHeight(FileCardPainter::height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (removable) {
        remove_ =
            Ui::named(Ui::iconButton(MaterialIcons::close, tr("Remove from list"), true, this),
                      QStringLiteral("removeFile"));
        // The card only asks; taking the file off the list is up to the receiver.
        connect(remove_, &QToolButton::clicked, this,
                [this] { Q_EMIT removeRequested(file_.path); });
        trailing_ = remove_;
    }
    if (thumbnails_ != nullptr && file_.kind == MediaKind::image) {
        // The signal names the path it is about, so a card ignores the pictures of other files.
        connect(thumbnails_, &ThumbnailCache::ready, this, [this](const QString& path) {
            if (path == file_.path) {
                update();
            }
        });
    }
    _placeTrailing();
}

// The element replaced is hidden, not deleted, so remove_ can still be handed out by removeButton.
// `trailing` must not be null. Qt hides a widget when its parent changes, hence the show()
// afterwards.
void FileCard::setTrailing(QWidget* trailing) {
    if (trailing_ != nullptr && trailing_ != trailing) {
        trailing_->hide();
    }
    trailing_ = trailing;
    trailing_->setParent(this);
    trailing_->show();
    _placeTrailing();
}

bool FileCard::showsThumbnail() const {
    return _thumbnail().has_value();
}

std::optional<QPixmap> FileCard::_thumbnail() const {
    if (thumbnails_ == nullptr || file_.kind != MediaKind::image) {
        return std::nullopt;
    }
    return thumbnails_->thumbnail(file_.path);
}

void FileCard::_placeTrailing() {
    if (trailing_ != nullptr) {
        // Aligned by its right edge and at least 32 px each way: in a 400 px card an element 100
        // wide covers 287 to 386, clear of the name, which paintEvent then ends at 283.
        const QSize wanted = trailing_->sizeHint().expandedTo(QSize(32, 32));
        const QRect area = FileCardPainter::trailingRect(rect());
        trailing_->setGeometry(area.right() - wanted.width() + 1,
                               rect().top() + (height() - wanted.height()) / 2, wanted.width(),
                               wanted.height());
    }
}

void FileCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A wider trailing element (several buttons) keeps the name from running under it.
    const int trailingSpace = trailing_ != nullptr && trailing_->isVisible()
                                  ? trailing_->sizeHint().width()
                                  : FileCardPainter::trailingWidth;
    FileCardPainter::paint(painter, rect(), file_, _thumbnail(), false, trailingSpace);
}

void FileCard::resizeEvent(QResizeEvent* event) {
    _placeTrailing();
    QWidget::resizeEvent(event);
}
