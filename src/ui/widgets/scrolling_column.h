#pragma once

#include <QScrollArea>

class QVBoxLayout;

// A page's scrolling body: one column, centred and no wider than reads well, with the page's
// padding around it. Only the column scrolls, vertically.
class ScrollingColumn : public QScrollArea {
    Q_OBJECT

public:
    explicit ScrollingColumn(int maxWidth, QWidget* parent = nullptr);

    QVBoxLayout* column() const { return column_; }
    QWidget* columnWidget() const { return columnWidget_; }

private:
    QWidget* columnWidget_;
    QVBoxLayout* column_;
};
