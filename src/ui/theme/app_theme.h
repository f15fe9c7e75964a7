#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include "ui/theme/color_scheme.h"

class QWidget;

// The colour roles a widget can ask for by name, so that icons and painted parts look their
// colour up at paint time and follow a change of theme.
enum class ColorRole {
    primary,
    onPrimary,
    primaryContainer,
    onPrimaryContainer,
    secondary,
    secondaryContainer,
    onSecondaryContainer,
    tertiary,
    tertiaryContainer,
    onTertiaryContainer,
    error,
    onError,
    onErrorContainer,
    surface,
    onSurface,
    onSurfaceVariant,
    outline,
    onInverseSurface,
};

// The text styles of the type scale, named as Material 3 names them.
enum class TextStyle {
    headlineSmall,  // 24 px
    titleLarge,     // 22 px
    titleMedium,    // 16 px, bold
    bodyLarge,      // 16 px
    bodyMedium,     // 14 px
    bodySmall,      // 12 px
    labelLarge,     // 14 px, semi-bold
    labelMedium,    // 12 px, semi-bold
};

// Ferrowick's look: the light and dark schemes from the teal seed, the one style sheet built
// from their roles, the type scale and the shapes. Widgets that paint themselves read the
// scheme the application currently shows from current().
class AppTheme {
public:
    static const ColorScheme& light();
    static const ColorScheme& dark();

    // The scheme applied last; the light one before anything was applied.
    static const ColorScheme& current();
    static QColor color(ColorRole role);

    // Makes the light or dark scheme the application's: palette, style sheet and font.
    static void apply(bool dark);

    static QString styleSheet(const ColorScheme& scheme);
    static QPalette palette(const ColorScheme& scheme);

    // The interface font at a style; the family is Inter where it is installed.
    static QFont font(TextStyle style);

    // Gives a label its style: the style sheet picks size, weight and colour by it.
    static void setTextStyle(QWidget* widget, TextStyle style, bool muted = false);

    // Shapes, in pixels.
    static constexpr int radiusSmall = 8;
    static constexpr int radiusMedium = 12;
    static constexpr int radiusLarge = 16;
    static constexpr int radiusExtraLarge = 28;

    // Spacing steps of the layout grid.
    static constexpr int gap = 8;
    static constexpr int pagePadding = 24;
};
