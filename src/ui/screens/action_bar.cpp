/*
 * Shows a summary and a headline beside a convert button, all three filled by setContent. A click
 * only leaves the bar as convertClicked, so starting the work is up to whoever is connected.
 */
#include "ui/screens/action_bar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/theme/material_icons.h"
#include "ui/widgets/ui_helpers.h"

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    // Cut afresh at each paint from the present width, so text() keeps the full string and a wider
    // label shows more of it.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, shown);
}

ActionBar::ActionBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("actionBar"));
    // Without this attribute a QWidget subclass does not paint the background a style sheet gives
    // it.
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 12, 24, 12);
    row->setSpacing(16);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    summary_ = Ui::named(new ElidedLabel(this), QStringLiteral("actionSummary"));
    AppTheme::setTextStyle(summary_, TextStyle::bodySmall, true);
    headline_ = Ui::named(Ui::label(QString(), TextStyle::titleMedium, false, this),
                          QStringLiteral("actionHeadline"));
    texts->addWidget(summary_);
    texts->addWidget(headline_);
    row->addLayout(texts, 1);
    convert_ = Ui::named(
        Ui::button(tr("Convert"), Ui::ButtonVariant::filled, MaterialIcons::playArrow, this),
        QStringLiteral("convertButton"));
    convert_->setToolTip(tr("Convert (Ctrl+Return)"));
    connect(convert_, &QPushButton::clicked, this, &ActionBar::convertClicked);
    row->addWidget(convert_);
}

void ActionBar::setContent(const QString& summary, const QString& headline, bool ready) {
    summary_->setText(summary);
    // The label may show only part of the summary; the tooltip holds all of it.
    summary_->setToolTip(summary);
    headline_->setText(headline);
    convert_->setText(ready ? tr("Convert") : tr("Pick a format"));
    // A disabled button emits no clicks, so convertClicked cannot come from the user until ready
    // is true.
    convert_->setEnabled(ready);
}
