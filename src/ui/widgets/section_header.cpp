/*
 * Lays a title above a subtitle and leaves the right of the row for a button. The subtitle label
 * exists even without a text and is hidden while empty, so that it takes no height.
 */
#include "ui/widgets/section_header.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/widgets/ui_helpers.h"

SectionHeader::SectionHeader(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent) {
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(AppTheme::gap);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = Ui::label(title, TextStyle::titleMedium, false, this);
    subtitle_ = Ui::label(subtitle, TextStyle::bodySmall, true, this);
    subtitle_->setWordWrap(true);
    subtitle_->setVisible(!subtitle.isEmpty());
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    // The stretch gives the texts the spare width, which pushes an action added later to the right
    // edge.
    row_->addLayout(texts, 1);
}

void SectionHeader::setTitle(const QString& title) {
    title_->setText(title);
}

void SectionHeader::setSubtitle(const QString& subtitle) {
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
}

// Each call appends one more button; an earlier one stays.
QPushButton* SectionHeader::setAction(const QString& text, char16_t glyph) {
    QPushButton* action = Ui::button(text, Ui::ButtonVariant::text, glyph, this);
    row_->addWidget(action, 0, Qt::AlignVCenter);
    return action;
}
