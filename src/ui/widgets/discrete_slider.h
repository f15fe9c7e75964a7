#pragma once

#include <QSlider>

// A horizontal slider whose choices are the stops that `divisions` equal steps make between
// its ends (1..100 in 99 steps gives every whole number; 72..400 in 8 gives 72, 113, 154, …).
// A value shown from outside may sit between two stops, but whatever the user does (drag,
// click, keys, wheel) lands on a stop: a drag on the nearest one, a step on the next one in
// its direction.
class DiscreteSlider : public QSlider {
    Q_OBJECT

public:
    DiscreteSlider(int minimum, int maximum, int divisions, QWidget* parent = nullptr);

    // New ends and stops; the value shown is clamped to them without being reported.
    void setStops(int minimum, int maximum, int divisions);

    // Shows a value, clamped to the ends, without reporting it as chosen.
    void showValue(int value);

    // The stop nearest to a value.
    int nearestStop(int value) const;

    // Stop markers are painted when the stops are few enough to tell apart.
    static constexpr int maximumMarkedDivisions = 20;

Q_SIGNALS:
    // The user moved the slider to a stop other than the one shown.
    void chosen(int value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _stop(int index) const;
    int _nextStop(int from, int direction) const;
    void _snap(int action);

    int divisions_ = 1;
};
