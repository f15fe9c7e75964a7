#pragma once

#include <QColor>
#include <QRgb>

#include "models/media_kind.h"

// The Material 3 colour roles of one theme, made from one seed colour.
struct ColorScheme {
    bool dark = false;

    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, onSurfaceVariant;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
    QColor outline, outlineVariant;
    QColor inverseSurface, onInverseSurface, inversePrimary;
    QColor shadow, scrim;

    // The tonal-spot scheme of Material 3: the seed's hue at full strength for primary, muted
    // for secondary, turned by 60° for tertiary, and nearly grey neutrals of the same hue.
    static ColorScheme fromSeed(QRgb seed, bool dark);

    // Ferrowick's own seed, a dark teal.
    static constexpr QRgb seed = 0xFF00695C;
};

// The colours by which a kind of file is recognised everywhere (file tiles, format badges).
struct KindColors {
    QColor color;
    QColor container;
    QColor onContainer;

    static KindColors of(MediaKind kind, const ColorScheme& scheme);
};

// A colour with its alpha set to a fraction of opaque.
QColor withAlpha(QColor color, double alpha);
