/*
 * Paints one icon-font glyph centred in a fixed square, over a rounded tile once setTile() has
 * been called. Colours are kept as roles and resolved while painting.
 */
#include "ui/widgets/glyph_icon.h"

#include <QPainter>

#include "ui/theme/material_icons.h"

GlyphIcon::GlyphIcon(char16_t glyph, int glyphSize, ColorRole ink, QWidget* parent)
    : QWidget(parent), glyph_(glyph), glyphSize_(glyphSize), ink_(ink) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(sizeHint());
}

void GlyphIcon::setTile(ColorRole fill, int side, int radius) {
    fill_ = fill;
    side_ = side;
    radius_ = radius;
    setFixedSize(sizeHint());
    update();
}

QSize GlyphIcon::sizeHint() const {
    // The glyph gets at least 4 px of extra room: size 24 gives 28 without a tile, 40 with a 40 px
    // tile, and still 28 with a 20 px one.
    const int side = std::max(side_, glyphSize_ + 4);
    return {side, side};
}

void GlyphIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (fill_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::color(*fill_));
        painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
    }
    painter.setPen(AppTheme::color(ink_));
    painter.setFont(MaterialIcons::font(glyphSize_));
    painter.drawText(rect(), Qt::AlignCenter, MaterialIcons::text(glyph_));
}
