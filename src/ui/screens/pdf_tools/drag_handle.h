#pragma once

#include <QPoint>
#include <QWidget>

// The grip a card is dragged by: six dots under an open hand, a closed hand while held. It only
// reports where the pointer is (in global coordinates) from the press to the release; the list
// around it decides what the drag means.
class DragHandle : public QWidget {
    Q_OBJECT

public:
    explicit DragHandle(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {32, 40}; }
    bool isHeld() const { return held_; }

Q_SIGNALS:
    void dragStarted(const QPoint& global);
    void dragMoved(const QPoint& global);
    void dragEnded(const QPoint& global);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool held_ = false;
};
