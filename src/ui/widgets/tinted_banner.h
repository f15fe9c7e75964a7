#pragma once

#include <QWidget>

#include "ui/theme/app_theme.h"

class QHBoxLayout;
class QLabel;

// A rounded box in one of the theme's container colours with an icon and a wrapped text in
// that container's ink. The error banner and the notice banner are two tones of it.
class TintedBanner : public QWidget {
    Q_OBJECT

public:
    TintedBanner(char16_t glyph, ColorRole fill, ColorRole ink, const QString& textName,
                 QWidget* parent);

protected:
    QHBoxLayout* row() const { return row_; }
    QLabel* textLabel() const { return text_; }
    void paintEvent(QPaintEvent* event) override;

private:
    ColorRole fill_;
    ColorRole ink_;
    QHBoxLayout* row_;
    QLabel* icon_;
    QLabel* text_;
};
