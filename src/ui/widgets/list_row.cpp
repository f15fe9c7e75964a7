/*
 * Arranges a leading widget, a title over a subtitle and trailing widgets in one horizontal
 * layout, and can act as a button. setClickable() switches cursor, focus and hover together, and
 * the paint and input handlers check the same flag, so a plain row draws nothing of its own and
 * passes input to the base class.
 */
#include "ui/widgets/list_row.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/widgets/glyph_icon.h"
#include "ui/widgets/ui_helpers.h"

ListRow::ListRow(QWidget* leading, const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent) {
    setAccessibleName(title);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(16, 12, 16, 12);
    row_->setSpacing(16);
    // Null leaves the slot out, so the texts start at the left margin.
    if (leading != nullptr) {
        leading->setParent(this);
        row_->addWidget(leading, 0, Qt::AlignVCenter);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ =
        Ui::named(Ui::label(title, TextStyle::bodyLarge, false, this), QStringLiteral("rowTitle"));
    title_->setWordWrap(true);
    subtitle_ = Ui::named(Ui::label(subtitle, TextStyle::bodySmall, true, this),
                          QStringLiteral("rowSubtitle"));
    subtitle_->setWordWrap(true);
    // A hidden label takes no room in the layout, so a row without a subtitle keeps its title
    // vertically centred.
    subtitle_->setVisible(!subtitle.isEmpty());
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row_->addLayout(texts, 1);
}

ListRow* ListRow::withIcon(char16_t glyph, const QString& title, const QString& subtitle,
                           QWidget* parent) {
    return new ListRow(new GlyphIcon(glyph, 24, ColorRole::onSurfaceVariant), title, subtitle,
                       parent);
}

void ListRow::setSubtitle(const QString& subtitle) {
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
}

void ListRow::setTrailing(QWidget* trailing) {
    // The row becomes the parent and so deletes the widget with itself. Each call appends to the
    // right; an earlier trailing widget stays.
    trailing->setParent(this);
    row_->addWidget(trailing, 0, Qt::AlignVCenter);
}

void ListRow::setClickable(bool clickable) {
    clickable_ = clickable;
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
    // Hover tracking makes Qt repaint the row when the pointer enters or leaves, which the hover
    // layer relies on.
    setAttribute(Qt::WA_Hover, clickable);
    update();
}

void ListRow::setPadding(int horizontal, int vertical) {
    row_->setContentsMargins(horizontal, vertical, horizontal, vertical);
}

QString ListRow::title() const {
    return title_->text();
}

QString ListRow::subtitle() const {
    return subtitle_->text();
}

void ListRow::paintEvent(QPaintEvent*) {
    if (!clickable_ || !(underMouse() || hasFocus())) {
        return;
    }
    const ColorScheme& s = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(hasFocus() ? QPen(s.primary, 2) : Qt::NoPen);
    // With focus but no pointer over the row the fill is fully transparent and just the ring
    // shows.
    painter.setBrush(withAlpha(s.onSurface, underMouse() ? 0.06 : 0.0));
    // The 1 px inset keeps the 2 px ring, centred on its path, inside the row.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), AppTheme::radiusSmall,
                            AppTheme::radiusSmall);
}

void ListRow::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the row does not click, so a press can be cancelled by dragging away.
    if (clickable_ && event->button() == Qt::LeftButton && rect().contains(event->pos())) {
        Q_EMIT clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ListRow::keyPressEvent(QKeyEvent* event) {
    if (clickable_ && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                       event->key() == Qt::Key_Enter)) {
        Q_EMIT clicked();
        return;
    }
    // Unhandled keys go to the base class, which lets them travel on to the parent widget.
    QWidget::keyPressEvent(event);
}
