#pragma once

#include <QLabel>
#include <QWidget>

class QPushButton;

// A label that cuts its one line with an ellipsis instead of growing the window.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return {40, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The bar across the bottom of the home screen: what will be converted, and the button that
// starts it.
class ActionBar : public QWidget {
    Q_OBJECT

public:
    explicit ActionBar(QWidget* parent = nullptr);

    void setContent(const QString& summary, const QString& headline, bool ready);

    QLabel* summaryLabel() const { return summary_; }
    QLabel* headlineLabel() const { return headline_; }
    QPushButton* convertButton() const { return convert_; }

Q_SIGNALS:
    void convertClicked();

private:
    QLabel* summary_;
    QLabel* headline_;
    QPushButton* convert_;
};
