/*
 * Lays out an icon beside a column of title, text, status and button, and paints the rounded
 * background itself. Status and button stay hidden until they are given a non-empty text, so a
 * card takes only the room it needs. Colours are read from the current theme on each paint, so a
 * repaint after a theme change is enough to update the card.
 */
#include "ui/widgets/warning_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/theme/material_icons.h"
#include "ui/widgets/ui_helpers.h"

WarningCard::WarningCard(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    icon_ = new QLabel(MaterialIcons::text(MaterialIcons::warning), this);
    icon_->setFont(MaterialIcons::font(20));
    row->addWidget(icon_, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    title_ = Ui::named(Ui::label(title, TextStyle::labelLarge, false, this),
                       QStringLiteral("warningTitle"));
    text_ = Ui::named(Ui::label(QString(), TextStyle::bodySmall, false, this),
                      QStringLiteral("warningText"));
    text_->setWordWrap(true);
    status_ = Ui::named(Ui::label(QString(), TextStyle::labelMedium, false, this),
                        QStringLiteral("warningStatus"));
    status_->setWordWrap(true);
    status_->hide();
    action_ = Ui::named(Ui::button(QString(), Ui::ButtonVariant::outlined, 0, this),
                        QStringLiteral("warningAction"));
    action_->hide();
    // Connects signal to signal, so owners can listen to the card without reaching for its button.
    connect(action_, &QPushButton::clicked, this, &WarningCard::actionClicked);
    column->addWidget(title_);
    column->addWidget(text_);
    column->addWidget(status_);
    column->addWidget(action_, 0, Qt::AlignLeft);
    // The stretch gives the column all width left by the icon, which is what the wrapped labels
    // break against.
    row->addLayout(column, 1);
}

void WarningCard::setText(const QString& text) {
    text_->setText(text);
}

QString WarningCard::text() const {
    return text_->text();
}

void WarningCard::setAction(const QString& label) {
    action_->setText(label);
    action_->setVisible(!label.isEmpty());
}

void WarningCard::setStatus(const QString& status) {
    status_->setText(status);
    status_->setVisible(!status.isEmpty());
}

QString WarningCard::status() const {
    return status_->text();
}

void WarningCard::paintEvent(QPaintEvent*) {
    const ColorScheme& s = AppTheme::current();
    const QString ink = QStringLiteral("color: %1;").arg(s.onTertiaryContainer.name());
    // Setting a style sheet schedules another repaint, so doing it on every paint would never
    // settle. The title stands for all four labels because they are always changed together; its
    // sheet starts empty, so the first paint colours them.
    if (title_->styleSheet() != ink) {
        // The icon is in the list because it is a character in an icon font and takes its colour
        // like text.
        for (QLabel* label : {icon_, title_, text_, status_}) {
            label->setStyleSheet(ink);
        }
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(s.tertiaryContainer);
    // Child widgets are painted after their parent, so the labels and button end up on top of this
    // fill.
    painter.drawRoundedRect(QRectF(rect()), AppTheme::radiusMedium, AppTheme::radiusMedium);
}
