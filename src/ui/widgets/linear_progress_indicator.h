#pragma once

#include <optional>

#include "ui/widgets/indeterminate_animation.h"

// A rounded progress bar in the primary colour on its container colour: a known fraction fills
// from the left; an unknown one shows a sliding stripe. It animates only while it is shown and
// indeterminate, so a finished bar costs nothing.
class LinearProgressIndicator : public IndeterminateAnimation {
    Q_OBJECT

public:
    explicit LinearProgressIndicator(int thickness, QWidget* parent = nullptr);

    // A fraction 0..1, or none for "working, amount unknown".
    void setValue(std::optional<double> value);
    std::optional<double> value() const { return value_; }
    bool isIndeterminate() const override { return !value_.has_value(); }

    QSize sizeHint() const override { return {120, thickness_}; }
    QSize minimumSizeHint() const override { return {24, thickness_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int thickness_;
    std::optional<double> value_ = 0.0;
};
