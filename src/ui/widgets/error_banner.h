#pragma once

#include <QWidget>

class QLabel;

// A lasting notice of something that went wrong as a whole (not with one file): a warning icon
// and the text on the error container colours, with rounded corners.
class ErrorBanner : public QWidget {
    Q_OBJECT

public:
    explicit ErrorBanner(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* icon_;
    QLabel* text_;
};
