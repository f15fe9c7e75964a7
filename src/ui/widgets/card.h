#pragma once

#include <QColor>
#include <QFrame>
#include <functional>

// A flat card with rounded corners in a surface container colour, optionally outlined and
// optionally clickable (then it shows a hover layer and a pointing hand).
class Card : public QFrame {
    Q_OBJECT

public:
    enum class Tone { low, normal, high, highest };

    explicit Card(Tone tone = Tone::low, QWidget* parent = nullptr);

    void setOutlined(bool outlined);
    void setClickable(bool clickable);
    void setRadius(int radius);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QColor _fill() const;

    Tone tone_;
    bool outlined_ = false;
    bool clickable_ = false;
    bool hovered_ = false;
    int radius_;
};
