/*
 * Lays out an icon label beside a wrapping text label and switches both between muted and error
 * styling. Colours are not set here: _restyle() sets dynamic properties for the style sheet to
 * match, and the setters for glyph and error state go through it.
 */
#include "ui/widgets/info_row.h"

#include <QHBoxLayout>
#include <QStyle>

#include "ui/theme/material_icons.h"
#include "ui/widgets/ui_helpers.h"

InfoRow::InfoRow(char16_t glyph, const QString& text, bool error, QWidget* parent)
    : QWidget(parent), glyph_(glyph), error_(error) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    icon_ = new QLabel(this);
    icon_->setFont(MaterialIcons::font(15));
    icon_->setFixedWidth(16);
    icon_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // Moves the glyph down 1 px against the first text line.
    icon_->setContentsMargins(0, 1, 0, 0);
    text_ = Ui::label(text, TextStyle::bodySmall, true, this);
    text_->setWordWrap(true);
    text_->setObjectName(QStringLiteral("infoText"));
    row->addWidget(icon_, 0, Qt::AlignTop);
    row->addWidget(text_, 1);
    _restyle();
}

void InfoRow::setText(const QString& text) {
    text_->setText(text);
}

void InfoRow::setError(bool error) {
    if (error_ != error) {
        error_ = error;
        _restyle();
    }
}

void InfoRow::setGlyph(char16_t glyph) {
    glyph_ = glyph;
    _restyle();
}

void InfoRow::_restyle() {
    icon_->setText(MaterialIcons::text(glyph_));
    for (QLabel* label : {icon_, text_}) {
        label->setProperty("muted", !error_);
        label->setProperty("tone", error_ ? QStringLiteral("error") : QString());
        // Style sheet rules are not matched again when a property changes, so each label is
        // unpolished and polished to pick up its new look.
        label->style()->unpolish(label);
        label->style()->polish(label);
    }
}
