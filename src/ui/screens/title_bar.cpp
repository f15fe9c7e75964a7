/*
 * Lays out a page's title in a row whose stretch goes to the title, so that widgets added after it
 * end up at the right edge.
 */
#include "ui/screens/title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "ui/widgets/ui_helpers.h"

TitleBar::TitleBar(const QString& title, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("titleBar"));
    // A plain QWidget subclass paints its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(20, 12, 16, 8);
    row_->setSpacing(4);
    title_ = Ui::named(Ui::label(title, TextStyle::titleLarge, false, this),
                       QStringLiteral("pageTitle"));
    row_->addWidget(title_, 1);
}

void TitleBar::setTitle(const QString& title) {
    title_->setText(title);
}

QString TitleBar::title() const {
    return title_->text();
}

void TitleBar::setLeading(QToolButton* button) {
    row_->insertWidget(0, button);
    // The left margin shrinks from 20 to 8 once a button leads the row.
    row_->setContentsMargins(8, 12, 16, 8);
}

void TitleBar::addTrailing(QWidget* widget) {
    row_->addWidget(widget);
}
