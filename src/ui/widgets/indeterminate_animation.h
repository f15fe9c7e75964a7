#pragma once

#include <QBasicTimer>
#include <QWidget>

// An indicator that moves on the shared animation clock while it is shown and the amount of
// work is unknown, and costs nothing otherwise (a finished or hidden one never repaints).
class IndeterminateAnimation : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual bool isIndeterminate() const = 0;

protected:
    // Starts or stops the frames; call whenever what `isIndeterminate` answers may change.
    void updateAnimation();

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QBasicTimer animation_;
};
