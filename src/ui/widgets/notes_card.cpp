/*
 * Draws a rounded card with a heading and adds one row per note. setNotes() keeps the list and
 * rebuilds the rows inside lines_, a layout nested below the heading, so the heading is left
 * alone. An empty list leaves a card with just the heading, because the card does not hide itself.
 */
#include "ui/widgets/notes_card.h"

#include <QPainter>
#include <QVBoxLayout>

#include "ui/theme/material_icons.h"
#include "ui/widgets/info_row.h"
#include "ui/widgets/ui_helpers.h"

NotesCard::NotesCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("notesCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    column->addWidget(Ui::label(tr("Notes"), TextStyle::titleMedium, false, this));
    lines_ = new QVBoxLayout;
    lines_->setSpacing(6);
    column->addLayout(lines_);
}

void NotesCard::setNotes(const QStringList& notes) {
    if (notes == notes_) {
        return;
    }
    notes_ = notes;
    // takeAt() gives up the item without deleting it or its widget, so both are freed here. The
    // widget goes first because it is reached through the item.
    while (QLayoutItem* item = lines_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString& note : notes_) {
        auto* line =
            Ui::named(new InfoRow(MaterialIcons::info, note, false, this), QStringLiteral("note"));
        lines_->addWidget(line);
    }
}

void NotesCard::paintEvent(QPaintEvent*) {
    const ColorScheme& s = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(s.outlineVariant, 1));
    painter.setBrush(s.surfaceContainerLow);
    // The half-pixel inset puts the 1 px outline on whole pixels, so it stays sharp and inside the
    // widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppTheme::radiusMedium,
                            AppTheme::radiusMedium);
}
