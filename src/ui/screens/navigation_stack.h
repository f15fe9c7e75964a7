#pragma once

#include <QStackedWidget>

// The window's pages, one on top of the other: the root page stays, pushed pages are shown on
// top and go away when popped. Only the top page is visible.
class NavigationStack : public QStackedWidget {
    Q_OBJECT

public:
    explicit NavigationStack(QWidget* parent = nullptr);

    // Replaces every page with `root`.
    void setRoot(QWidget* root);
    void push(QWidget* page);
    // Removes and deletes the top page; the root is never popped. A page that cannot be left
    // now is asked to go back instead, so every way of leaving meets its guard.
    void pop();
    QWidget* top() const;
    QWidget* root() const;
    int depth() const { return count(); }

Q_SIGNALS:
    void topChanged(QWidget* top);
};
