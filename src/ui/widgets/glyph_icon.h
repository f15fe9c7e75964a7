#pragma once

#include <QWidget>
#include <optional>

#include "ui/theme/app_theme.h"

// An icon from the icon font on an optional rounded tile, both coloured by theme roles looked
// up at paint time, so it follows a change of theme.
class GlyphIcon : public QWidget {
    Q_OBJECT

public:
    GlyphIcon(char16_t glyph, int glyphSize, ColorRole ink, QWidget* parent = nullptr);

    // A rounded tile behind the glyph, `side` pixels square.
    void setTile(ColorRole fill, int side, int radius);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char16_t glyph_;
    int glyphSize_;
    ColorRole ink_;
    std::optional<ColorRole> fill_;
    int side_ = 0;
    int radius_ = 0;
};
