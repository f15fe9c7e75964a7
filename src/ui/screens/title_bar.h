#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

// The top of a page: an optional leading button, the title, and buttons at the right.
class TitleBar : public QWidget {
    Q_OBJECT

public:
    explicit TitleBar(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    void setLeading(QToolButton* button);
    void addTrailing(QWidget* widget);

private:
    QHBoxLayout* row_;
    QLabel* title_;
};
