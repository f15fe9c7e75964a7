#pragma once

#include <optional>

#include "ui/widgets/indeterminate_animation.h"

// A progress ring: a known fraction as an arc from the top, clockwise; an unknown one as a
// turning arc. It animates only while it is shown and indeterminate.
class CircularProgressIndicator : public IndeterminateAnimation {
    Q_OBJECT

public:
    // `diameter` and `stroke` in pixels.
    CircularProgressIndicator(int diameter, double stroke, QWidget* parent = nullptr);

    void setValue(std::optional<double> value);
    std::optional<double> value() const { return value_; }
    bool isIndeterminate() const override { return !value_.has_value(); }

    QSize sizeHint() const override { return {diameter_, diameter_}; }

    // Paints a ring into `box`, as widgets that draw a ring among other things do.
    static void paint(QPainter& painter, const QRectF& box, double stroke,
                      std::optional<double> value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int diameter_;
    double stroke_;
    std::optional<double> value_;
};
