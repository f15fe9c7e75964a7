/*
 * Draws a rounded badge with an optional icon, either as a widget or straight onto a painter the
 * caller supplies. Measuring and drawing are static functions that take all their input as
 * arguments, so both uses share one geometry. The widget passes its stored text, glyph and size
 * flag to them, and an unset colour is looked up in the theme at each paint.
 */
#include "ui/widgets/format_pill.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "ui/theme/app_theme.h"
#include "ui/theme/material_icons.h"

namespace {

QFont pillFont(bool small) {
    QFont font = AppTheme::font(TextStyle::labelMedium);
    font.setPixelSize(small ? 10 : 12);
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    return font;
}

constexpr int horizontalPadding = 8;

}  // namespace

FormatPill::FormatPill(const QString& text, std::optional<QColor> color, char16_t glyph, bool small,
                       QWidget* parent)
    : QWidget(parent), text_(text), color_(color), glyph_(glyph), small_(small) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void FormatPill::setText(const QString& text) {
    text_ = text;
    setAccessibleName(text);
    // The size policy is fixed, so the layout has to ask for the hint again, or the pill would
    // keep the width of the old text.
    updateGeometry();
    update();
}

void FormatPill::setColor(std::optional<QColor> color) {
    color_ = color;
    update();
}

QColor FormatPill::_color() const {
    return color_.value_or(AppTheme::current().onSurfaceVariant);
}

// Glyph 0 means no icon and reserves no room. At normal size a text advance of 40 with an icon
// gives 40 + 16 + 17 = 73 by 22; without the icon the width is 56.
QSize FormatPill::measure(const QString& text, char16_t glyph, bool small) {
    const QFontMetrics metrics(pillFont(small));
    const int iconSize = small ? 11 : 13;
    const int width =
        metrics.horizontalAdvance(text) + 2 * horizontalPadding + (glyph != 0 ? iconSize + 4 : 0);
    return {width, small ? 18 : 22};
}

QSize FormatPill::sizeHint() const {
    return measure(text_, glyph_, small_);
}

QSize FormatPill::paint(QPainter& painter, QPoint topLeft, const QString& text, const QColor& color,
                        char16_t glyph, bool small) {
    const QSize size = measure(text, glyph, small);
    const QRectF box(topLeft, size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(color, 0.12));
    painter.drawRoundedRect(box, size.height() / 2.0, size.height() / 2.0);
    painter.setPen(color);
    int x = topLeft.x() + horizontalPadding;
    if (glyph != 0) {
        // Icon size and gap repeat those in measure(); change them together, or the text no longer
        // fits the box.
        const int iconSize = small ? 11 : 13;
        painter.setFont(MaterialIcons::font(iconSize));
        painter.drawText(QRect(x, topLeft.y(), iconSize, size.height()), Qt::AlignCenter,
                         MaterialIcons::text(glyph));
        x += iconSize + 4;
    }
    painter.setFont(pillFont(small));
    painter.drawText(QRect(x, topLeft.y(), size.width(), size.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text);
    painter.restore();
    return size;
}

void FormatPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QPoint(0, (height() - sizeHint().height()) / 2), text_, _color(), glyph_,
          small_);
}
