#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// A warning inside an option panel: a title, an explanation and an optional action button,
// on the tertiary container colour so it stands out without looking like an error.
class WarningCard : public QWidget {
    Q_OBJECT

public:
    WarningCard(const QString& title, QWidget* parent = nullptr);

    void setText(const QString& text);
    // Shows the action with this label; an empty label hides it.
    void setAction(const QString& label);
    QString text() const;
    QPushButton* action() const { return action_; }

    // A status line under the text (the GIF warning's); empty hides it.
    void setStatus(const QString& status);
    QString status() const;

Q_SIGNALS:
    void actionClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* icon_;
    QLabel* title_;
    QLabel* text_;
    QLabel* status_;
    QPushButton* action_;
};
