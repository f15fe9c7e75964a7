/*
 * Builds a scroll area whose content widget centres one width-limited column, with the page's
 * padding around it; callers fill the column through the layout that column() returns.
 */
#include "ui/widgets/scrolling_column.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/theme/app_theme.h"

ScrollingColumn::ScrollingColumn(int maxWidth, QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("scrollContent"));
    auto* centring = new QHBoxLayout(content);
    centring->setContentsMargins(AppTheme::pagePadding, 8, AppTheme::pagePadding, 24);
    columnWidget_ = new QWidget(content);
    columnWidget_->setMaximumWidth(maxWidth);
    column_ = new QVBoxLayout(columnWidget_);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(16);
    centring->addWidget(columnWidget_);
    setWidget(content);
    viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget turns this property on, so it has to be switched off afterwards for
    // the background behind to show through.
    content->setAutoFillBackground(false);
}
