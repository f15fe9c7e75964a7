/*
 * Turns drags of local files over a page into a list of paths, and lays a highlight over the page
 * meanwhile. Entering needs both _accepting and at least one usable path; moving and dropping ask
 * _accepting again, since its answer can change during the drag. The handlers switch the highlight
 * through _setHovering, which keeps it in step with hoverChanged. The highlight is a child outside
 * the layout, so its size and stacking are set by hand.
 */
#include "ui/widgets/file_drop_area.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/theme/app_theme.h"
#include "ui/theme/material_icons.h"

namespace {

// The tint and the card shown over the page while files hover. It lets every pointer event
// through to the page below.
class DropHighlight : public QWidget {
public:
    explicit DropHighlight(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("dropHighlight"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    static QString message() { return QObject::tr("Release to add these files"); }

protected:
    void paintEvent(QPaintEvent*) override {
        const ColorScheme& s = AppTheme::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), withAlpha(s.primary, 0.10));

        const QFont font = AppTheme::font(TextStyle::titleMedium);
        const int textWidth = QFontMetrics(font).horizontalAdvance(message());
        // Adds 92 px to the text: 24 before the 32 px icon, 12 between icon and text, 24 after. A
        // 200 px text gives a card 292 wide with the text from 68 to 268.
        const QSize card(textWidth + 2 * 28 + 36, 76);
        const QRectF box(QPointF((width() - card.width()) / 2.0, (height() - card.height()) / 2.0),
                         card);
        // A soft shadow: a few widening, fading outlines.
        painter.setPen(Qt::NoPen);
        // The shapes overlap, so the tint builds up towards the card: the outermost ring is
        // painted once, the part next to the card's sides six times, about 0.19 opacity in all.
        // The 3 shifts the shadow down: at i = 6 it reaches 3 px above the card and 9 below.
        for (int i = 6; i >= 1; --i) {
            painter.setBrush(withAlpha(s.shadow, 0.035));
            painter.drawRoundedRect(box.adjusted(-i, -i + 3, i, i + 3), 20 + i, 20 + i);
        }
        painter.setBrush(s.surfaceContainerHigh);
        painter.setPen(QPen(s.primary, 2));
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 20, 20);

        const QRectF icon(box.left() + 24, box.top(), 32, box.height());
        painter.setPen(s.primary);
        painter.setFont(MaterialIcons::font(28));
        painter.drawText(icon, Qt::AlignCenter, MaterialIcons::text(MaterialIcons::fileDownload));
        painter.setPen(s.onSurface);
        painter.setFont(font);
        painter.drawText(QRectF(icon.right() + 12, box.top(), textWidth + 8, box.height()),
                         Qt::AlignVCenter | Qt::AlignLeft, message());
    }
};

}  // namespace

FileDropArea::FileDropArea(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fileDropArea"));
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    highlight_ = new DropHighlight(this);
}

void FileDropArea::setContent(QWidget* content) {
    content_ = content;
    layout()->addWidget(content);
    // The content is added after the highlight and would otherwise be stacked above it.
    highlight_->raise();
}

// Skips web links and other URLs that aren't local files, and gives an empty list for null data,
// so callers need only test for emptiness.
QStringList FileDropArea::pathsFrom(const QMimeData* data) {
    QStringList paths;
    if (data == nullptr || !data->hasUrls()) {
        return paths;
    }
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) {
            continue;
        }
        const QString path = url.toLocalFile().trimmed();
        if (!path.isEmpty()) {
            paths.append(path);
        }
    }
    return paths;
}

// With no accepts_ function set, drops are taken at any time.
bool FileDropArea::_accepting() const {
    return !accepts_ || accepts_();
}

void FileDropArea::_setHovering(bool hovering) {
    // Keeps hoverChanged to one signal per change, though a refused move may be followed by a
    // leave or a drop that ends the hover again.
    if (hovering_ == hovering) {
        return;
    }
    hovering_ = hovering;
    highlight_->setGeometry(rect());
    highlight_->setVisible(hovering);
    highlight_->raise();
    Q_EMIT hoverChanged(hovering);
}

void FileDropArea::dragEnterEvent(QDragEnterEvent* event) {
    if (!_accepting() || pathsFrom(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    _setHovering(true);
}

void FileDropArea::dragMoveEvent(QDragMoveEvent* event) {
    if (!_accepting()) {
        event->ignore();
        _setHovering(false);
        return;
    }
    event->acceptProposedAction();
}

void FileDropArea::dragLeaveEvent(QDragLeaveEvent*) {
    _setHovering(false);
}

void FileDropArea::dropEvent(QDropEvent* event) {
    // Comes before the check so that the highlight also goes when the drop is refused.
    _setHovering(false);
    if (!_accepting()) {
        event->ignore();
        return;
    }
    const QStringList paths = pathsFrom(event->mimeData());
    event->acceptProposedAction();
    if (!paths.isEmpty()) {
        Q_EMIT pathsDropped(paths);
    }
}

void FileDropArea::resizeEvent(QResizeEvent* event) {
    highlight_->setGeometry(rect());
    QWidget::resizeEvent(event);
}
