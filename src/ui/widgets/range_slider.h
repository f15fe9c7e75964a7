#pragma once

#include <QWidget>

// A track with two handles that choose a section between 0 and a maximum, with labels above
// the handles. Moves snap to whole steps when steps are set (0: continuous).
class RangeSlider : public QWidget {
    Q_OBJECT

public:
    explicit RangeSlider(QWidget* parent = nullptr);

    void setMaximum(qint64 maximum);
    void setSteps(int steps);
    // Without emitting.
    void setRange(qint64 start, qint64 end);
    void setLabels(const QString& start, const QString& end);

    qint64 maximum() const { return maximum_; }
    int steps() const { return steps_; }
    qint64 start() const { return start_; }
    qint64 end() const { return end_; }

    QSize sizeHint() const override { return {300, 52}; }

Q_SIGNALS:
    void rangeMoved(qint64 start, qint64 end);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double _xOf(qint64 value) const;
    qint64 _valueAt(double x) const;
    void _moveHandle(int handle, qint64 value);

    qint64 maximum_ = 1;
    int steps_ = 0;
    qint64 start_ = 0;
    qint64 end_ = 1;
    QString startLabel_;
    QString endLabel_;
    int dragging_ = -1;  // 0 start, 1 end
    int focused_ = 0;
};
