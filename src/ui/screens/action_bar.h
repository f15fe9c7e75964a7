#pragma once

#include <QWidget>

#include "ui/widgets/elided_label.h"

class QLabel;
class QPushButton;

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
