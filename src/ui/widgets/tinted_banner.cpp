/*
 * Builds a row of an icon and a wrapped text, and paints the rounded box behind them. Fill and ink
 * are kept as roles and looked up in the theme at each paint. Subclasses set the text through
 * textLabel() and append their own widgets to row().
 */
#include "ui/widgets/tinted_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "ui/theme/material_icons.h"
#include "ui/widgets/ui_helpers.h"

TintedBanner::TintedBanner(char16_t glyph, ColorRole fill, ColorRole ink, const QString& textName,
                           QWidget* parent)
    : QWidget(parent), fill_(fill), ink_(ink) {
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(16, 12, 16, 12);
    row_->setSpacing(12);
    icon_ = new QLabel(MaterialIcons::text(glyph), this);
    icon_->setFont(MaterialIcons::font(20));
    text_ = Ui::named(Ui::label(QString(), TextStyle::bodyMedium, false, this), textName);
    text_->setWordWrap(true);
    row_->addWidget(icon_, 0, Qt::AlignTop);
    row_->addWidget(text_, 1, Qt::AlignVCenter);
}

void TintedBanner::paintEvent(QPaintEvent*) {
    // The labels take the banner's ink; set here so that a change of theme reaches them.
    const QString ink = QStringLiteral("color: %1;").arg(AppTheme::color(ink_).name());
    // Setting a style sheet makes the labels repaint, so it is done only when the colour differs;
    // otherwise painting could keep causing itself.
    if (text_->styleSheet() != ink) {
        text_->setStyleSheet(ink);
        icon_->setStyleSheet(ink);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::color(fill_));
    painter.drawRoundedRect(QRectF(rect()), AppTheme::radiusMedium, AppTheme::radiusMedium);
}
