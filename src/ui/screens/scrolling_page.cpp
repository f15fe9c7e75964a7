/*
 * Builds a page as one vertical layout: title bar, fixed widgets, scroll area, bottom widgets.
 * Only the content of the scroll area moves. The constructor creates the title bar and the scroll
 * area, and the two add methods rely on that order when they place widgets around them.
 */
#include "ui/screens/scrolling_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/screens/navigation_stack.h"
#include "ui/screens/title_bar.h"
#include "ui/theme/material_icons.h"
#include "ui/widgets/ui_helpers.h"

ScrollingPage::ScrollingPage(const QString& title, NavigationStack& navigation, QWidget* parent)
    : QWidget(parent) {
    page_ = new QVBoxLayout(this);
    page_->setContentsMargins(0, 0, 0, 0);
    page_->setSpacing(0);

    titleBar_ = new TitleBar(title, this);
    QToolButton* back = Ui::named(Ui::iconButton(MaterialIcons::arrowBack, tr("Back"), false, this),
                                  QStringLiteral("backButton"));
    connect(back, &QToolButton::clicked, &navigation, &NavigationStack::pop);
    titleBar_->setLeading(back);
    page_->addWidget(titleBar_);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("pageScroll"));
    // The content follows the viewport's width, which it must do because the horizontal scroll bar
    // is off and anything wider would be out of reach.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll_);
    content->setObjectName(QStringLiteral("scrollContent"));
    auto* centring = new QHBoxLayout(content);
    centring->setContentsMargins(AppTheme::pagePadding, 8, AppTheme::pagePadding, 32);
    auto* columnWidget = new QWidget(content);
    // A box layout centres a widget that has reached its maximum width: in a 900 pixel cell the
    // column stays at 760, with 70 free on each side.
    columnWidget->setMaximumWidth(contentWidth);
    column_ = new QVBoxLayout(columnWidget);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(12);
    centring->addWidget(columnWidget);
    scroll_->setWidget(content);
    scroll_->viewport()->setAutoFillBackground(false);
    // This has to come after setWidget, which turns background filling on for the widget it is
    // given.
    content->setAutoFillBackground(false);
    page_->addWidget(scroll_, 1);
}

void ScrollingPage::addBottom(QWidget* widget) {
    widget->setParent(this);
    page_->addWidget(widget);
}

// The counter starts at 0, so the first widget goes in at index 1 and the second at 2, each
// pushing the scroll area one place down.
void ScrollingPage::addFixed(QWidget* widget) {
    widget->setParent(this);
    // After the title bar and the fixed widgets before it, above the scroll area.
    page_->insertWidget(1 + fixedCount_++, widget);
}
