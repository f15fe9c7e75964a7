#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

// A lasting notice in the secondary container colour: an information icon, the message and a
// close button ("Dismiss").
class SkippedFilesBanner : public QWidget {
    Q_OBJECT

public:
    explicit SkippedFilesBanner(QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const;

Q_SIGNALS:
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* icon_;
    QLabel* text_;
    QToolButton* dismiss_;
};
