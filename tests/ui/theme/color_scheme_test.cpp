/*
 * Checks generated theme colours by measuring them, so the seed can change without new tables of
 * expected values. A palette must hit each requested lightness without drifting in hue, and the
 * light and dark schemes built from the seed must keep text readable and container surfaces
 * distinct. Lightness is measured with toneOf() and legibility with contrastRatio().
 */
#include "ui/theme/color_scheme.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ui/theme/tonal_palette.h"

namespace {

TEST(TonalPaletteTest, EveryToneHasItsLightnessAndKeepsItsHue) {
    const Oklch seed = Oklch::fromColor(QColor::fromRgb(ColorScheme::seed));
    const TonalPalette palette(seed.hue, 0.12);
    for (const double tone : {10.0, 20.0, 30.0, 40.0, 50.0, 60.0, 70.0, 80.0, 90.0, 95.0, 99.0}) {
        const QColor color = palette.tone(tone);
        EXPECT_NEAR(toneOf(color), tone, 0.6) << tone;
        const Oklch measured = Oklch::fromColor(color);
        // Close to grey the hue means little, since rounding a channel by one can swing it widely.
        // It is compared only where enough chroma is left.
        if (measured.chroma > 0.02) {
            EXPECT_NEAR(measured.hue, seed.hue, 3.0) << tone;
        }
    }
    // The two ends are exact: black and white, whatever the hue.
    EXPECT_EQ(palette.tone(0), QColor(0, 0, 0));
    EXPECT_EQ(palette.tone(100), QColor(255, 255, 255));
}

TEST(ColorSchemeTest, TheLightPrimaryIsTheSeed) {
    const ColorScheme light = ColorScheme::fromSeed(ColorScheme::seed, false);
    const QColor seed = QColor::fromRgb(ColorScheme::seed);
    // Adds up the differences of the three channels. Being off by 7 in each gives 21 and passes; 8
    // in each gives 24 and fails.
    EXPECT_LT(std::abs(light.primary.red() - seed.red()) +
                  std::abs(light.primary.green() - seed.green()) +
                  std::abs(light.primary.blue() - seed.blue()),
              24)
        << light.primary.name().toStdString();
}

// Pointers to members name the two roles without tying them to a scheme, so one row serves both
// light and dark.
struct Pair {
    const char* name;
    QColor ColorScheme::*ink;
    QColor ColorScheme::*ground;
    double minimum;
};

class Contrast : public ::testing::TestWithParam<std::tuple<bool, Pair>> {};

TEST_P(Contrast, TextOnItsRoleIsReadable) {
    const auto [dark, pair] = GetParam();
    const ColorScheme scheme = ColorScheme::fromSeed(ColorScheme::seed, dark);
    EXPECT_GE(contrastRatio(scheme.*pair.ink, scheme.*pair.ground), pair.minimum)
        << pair.name << (dark ? " dark" : " light");
}

INSTANTIATE_TEST_SUITE_P(
    Roles, Contrast,
    ::testing::Combine(
        ::testing::Bool(),
        ::testing::Values(
            Pair{"onPrimary", &ColorScheme::onPrimary, &ColorScheme::primary, 4.5},
            Pair{"onPrimaryContainer", &ColorScheme::onPrimaryContainer,
                 &ColorScheme::primaryContainer, 4.5},
            Pair{"onSecondaryContainer", &ColorScheme::onSecondaryContainer,
                 &ColorScheme::secondaryContainer, 4.5},
            Pair{"onTertiaryContainer", &ColorScheme::onTertiaryContainer,
                 &ColorScheme::tertiaryContainer, 4.5},
            Pair{"onErrorContainer", &ColorScheme::onErrorContainer, &ColorScheme::errorContainer,
                 4.5},
            Pair{"onSurface", &ColorScheme::onSurface, &ColorScheme::surface, 7.0},
            Pair{"onSurfaceVariant on the highest container", &ColorScheme::onSurfaceVariant,
                 &ColorScheme::surfaceContainerHighest, 4.5},
            Pair{"primary on surface", &ColorScheme::primary, &ColorScheme::surface, 4.5},
            Pair{"error on surface", &ColorScheme::error, &ColorScheme::surface, 4.5},
            Pair{"outline on surface", &ColorScheme::outline, &ColorScheme::surface, 3.0},
            Pair{"onInverseSurface", &ColorScheme::onInverseSurface, &ColorScheme::inverseSurface,
                 4.5})));

TEST(ColorSchemeTest, ContainersStepAwayFromTheSurface) {
    for (const bool dark : {false, true}) {
        const ColorScheme s = ColorScheme::fromSeed(ColorScheme::seed, dark);
        // Containers get darker in the light scheme and lighter in the dark one. The sign turns
        // both into a positive step: from tone 96 to 94 in light, -1 * (94 - 96) = 2.
        const double sign = dark ? 1 : -1;
        double previous = toneOf(s.surfaceContainerLowest);
        for (const QColor& next : {s.surfaceContainerLow, s.surfaceContainer,
                                   s.surfaceContainerHigh, s.surfaceContainerHighest}) {
            EXPECT_GT(sign * (toneOf(next) - previous), 0.5) << dark;
            previous = toneOf(next);
        }
    }
}

}  // namespace
