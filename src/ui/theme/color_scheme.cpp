/*
 * Builds the whole set of theme colours from one seed. Only the seed's hue and chroma are used:
 * they shape six tonal palettes, and each role other than shadow and scrim is one of those
 * palettes read at a tone chosen by the dark flag. Text and background tones are therefore set by
 * the tables here and not by how light the seed is. KindColors::of adds no colours of its own, but
 * picks three finished roles from a scheme, so file kinds change together with the theme.
 */
#include "ui/theme/color_scheme.h"

#include <algorithm>
#include <cmath>

#include "ui/theme/tonal_palette.h"

namespace {

// Chroma in OKLCH units. The primary keeps the seed's own strength, so its tone 40 is the
// seed itself; the others are the tonal-spot proportions.
constexpr double minimumPrimaryChroma = 0.09;
constexpr double secondaryChroma = 0.035;
constexpr double tertiaryChroma = 0.06;
constexpr double tertiaryHueTurn = 60.0;
constexpr double neutralChroma = 0.008;
constexpr double neutralVariantChroma = 0.018;
constexpr double errorHue = 27.0;
constexpr double errorChroma = 0.19;

// Filled by position in palettesFor, so the order of the members must match the order of the
// initialisers there.
struct Palettes {
    TonalPalette primary, secondary, tertiary, neutral, neutralVariant, error;
};

Palettes palettesFor(QRgb seed) {
    const Oklch source = Oklch::fromColor(QColor::fromRgb(seed));
    const double hue = source.hue;
    // A dull seed is lifted to the minimum chroma, so that even a grey one gives a coloured
    // primary. The tertiary hue wraps round the circle: 320 + 60 = 380 becomes 20. The error
    // palette ignores the seed.
    return {TonalPalette(hue, std::max(source.chroma, minimumPrimaryChroma)),
            TonalPalette(hue, secondaryChroma),
            TonalPalette(std::fmod(hue + tertiaryHueTurn, 360.0), tertiaryChroma),
            TonalPalette(hue, neutralChroma),
            TonalPalette(hue, neutralVariantChroma),
            TonalPalette(errorHue, errorChroma)};
}

}  // namespace

ColorScheme ColorScheme::fromSeed(QRgb seed, bool dark) {
    const Palettes p = palettesFor(seed);
    ColorScheme s;
    s.dark = dark;
    // Tones as Material 3 assigns them to each role in light and dark themes.
    const auto pick = [dark](double light, double darkTone) { return dark ? darkTone : light; };
    // Each colour and the one drawn on it lie at least 60 tones apart: 40 against 100 and 90
    // against 10 in light, 80 against 20 and 30 against 90 in dark. The four outputs share a type,
    // so the compiler won't notice swapped arguments.
    const auto accent = [&](const TonalPalette& palette, QColor& role, QColor& onRole,
                            QColor& container, QColor& onContainer) {
        role = palette.tone(pick(40, 80));
        onRole = palette.tone(pick(100, 20));
        container = palette.tone(pick(90, 30));
        onContainer = palette.tone(pick(10, 90));
    };
    accent(p.primary, s.primary, s.onPrimary, s.primaryContainer, s.onPrimaryContainer);
    accent(p.secondary, s.secondary, s.onSecondary, s.secondaryContainer, s.onSecondaryContainer);
    accent(p.tertiary, s.tertiary, s.onTertiary, s.tertiaryContainer, s.onTertiaryContainer);
    accent(p.error, s.error, s.onError, s.errorContainer, s.onErrorContainer);

    s.surface = p.neutral.tone(pick(98, 6));
    s.onSurface = p.neutral.tone(pick(10, 90));
    s.onSurfaceVariant = p.neutralVariant.tone(pick(30, 80));
    // From lowest to highest the containers darken in the light theme (100 down to 90) and lighten
    // in the dark one (4 up to 22).
    s.surfaceContainerLowest = p.neutral.tone(pick(100, 4));
    s.surfaceContainerLow = p.neutral.tone(pick(96, 10));
    s.surfaceContainer = p.neutral.tone(pick(94, 12));
    s.surfaceContainerHigh = p.neutral.tone(pick(92, 17));
    s.surfaceContainerHighest = p.neutral.tone(pick(90, 22));
    s.outline = p.neutralVariant.tone(pick(50, 60));
    s.outlineVariant = p.neutralVariant.tone(pick(80, 30));
    s.inverseSurface = p.neutral.tone(pick(20, 90));
    s.onInverseSurface = p.neutral.tone(pick(95, 20));
    // Takes the tone that primary has in the opposite theme.
    s.inversePrimary = p.primary.tone(pick(80, 40));
    s.shadow = QColor(0, 0, 0);
    s.scrim = QColor(0, 0, 0);
    return s;
}

KindColors KindColors::of(MediaKind kind, const ColorScheme& scheme) {
    switch (kind) {
        case MediaKind::image:
            return {scheme.primary, scheme.primaryContainer, scheme.onPrimaryContainer};
        case MediaKind::document:
            return {scheme.tertiary, scheme.tertiaryContainer, scheme.onTertiaryContainer};
        case MediaKind::audio:
            return {scheme.secondary, scheme.secondaryContainer, scheme.onSecondaryContainer};
        case MediaKind::video:
            return {scheme.error, scheme.errorContainer, scheme.onErrorContainer};
    }
    // A value that matches no case gets the image colours.
    return {scheme.primary, scheme.primaryContainer, scheme.onPrimaryContainer};
}

QColor withAlpha(QColor color, double alpha) {
    // Replaces the alpha the colour had and does not multiply it. Out-of-range fractions are
    // limited, so 1.2 gives an opaque colour.
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}
