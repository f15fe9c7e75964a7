#pragma once

#include <QWidget>

class QLabel;

// A centred block for a list with nothing to show: a large muted icon, a title and, when
// given, a muted message.
class EmptyState : public QWidget {
    Q_OBJECT

public:
    EmptyState(char16_t glyph, const QString& title, const QString& message = QString(),
               QWidget* parent = nullptr);

    QString title() const;
    QString message() const;

protected:
    QLabel* titleLabel() const { return title_; }
    QLabel* messageLabel() const { return message_; }
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* title_;
    QLabel* message_;
};
