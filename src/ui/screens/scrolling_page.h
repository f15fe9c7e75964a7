#pragma once

#include <QWidget>

class NavigationStack;
class QScrollArea;
class QVBoxLayout;
class TitleBar;

// The frame of a page pushed over the home screen: a title bar with a back button, an
// optional fixed strip under it, and a scrolling column of content centred at a readable
// width. The back button and Escape leave the page.
class ScrollingPage : public QWidget {
    Q_OBJECT

public:
    ScrollingPage(const QString& title, NavigationStack& navigation, QWidget* parent = nullptr);

    TitleBar* titleBar() const { return titleBar_; }
    QScrollArea* scrollArea() const { return scroll_; }

    // The column inside the scroll area; content goes here, top to bottom.
    QVBoxLayout* column() const { return column_; }

    // Puts a widget between the title bar and the scrolling content; it does not scroll.
    void addFixed(QWidget* widget);

    // Puts a widget under the scrolling content, along the bottom of the page; it does not
    // scroll.
    void addBottom(QWidget* widget);

    static constexpr int contentWidth = 760;

private:
    TitleBar* titleBar_;
    QScrollArea* scroll_;
    QVBoxLayout* page_;
    QVBoxLayout* column_;
    int fixedCount_ = 0;
};
