/*
 * Converts between sRGB, OKLab and luminance to find the colour with a given tone, hue and chroma.
 * A tone is turned into a target luminance, a search finds the OKLab lightness that reaches it,
 * and if sRGB can't show the result a second search around the first lowers the chroma.
 * Calculations use linear channels; the sRGB curve is applied only on the way in from a QColor and
 * on the way out to one.
 */
#include "ui/theme/tonal_palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

using Rgb = std::array<double, 3>;  // linear sRGB, 0..1 inside the gamut

// The sRGB curve is a straight line near black and a power above it; fromLinear is the inverse.
double toLinear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double fromLinear(double channel) {
    return channel <= 0.0031308 ? channel * 12.92 : 1.055 * std::pow(channel, 1 / 2.4) - 0.055;
}

Rgb linearOf(const QColor& color) {
    return {toLinear(color.redF()), toLinear(color.greenF()), toLinear(color.blueF())};
}

double luminance(const Rgb& rgb) {
    return 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
}

// The inverse of toneOfLuminance. Tone 50 gives (66 / 116) cubed, about 0.184. The branches meet
// at tone 8, which is the luminance 216 / 24389 tested below.
double luminanceOfTone(double tone) {
    const double f = (tone + 16.0) / 116.0;
    return tone > 8.0 ? f * f * f : tone / 903.2962962;
}

double toneOfLuminance(double y) {
    return y > 216.0 / 24389.0 ? 116.0 * std::cbrt(y) - 16.0 : y * 903.2962962;
}

// Björn Ottosson's OKLab, from and to linear sRGB.
Rgb linearFromOklab(double lightness, double a, double b) {
    const double l = std::pow(lightness + 0.3963377774 * a + 0.2158037573 * b, 3);
    const double m = std::pow(lightness - 0.1055613458 * a - 0.0638541728 * b, 3);
    const double s = std::pow(lightness - 0.0894841775 * a - 1.2914855480 * b, 3);
    return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
            -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
            -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

Rgb linearFromOklch(double lightness, double chroma, double hue) {
    const double radians = hue * std::numbers::pi / 180.0;
    return linearFromOklab(lightness, chroma * std::cos(radians), chroma * std::sin(radians));
}

bool inGamut(const Rgb& rgb) {
    // Absorbs rounding, so that colours right on the edge of sRGB are not rejected; colorOf clamps
    // the small excess away.
    constexpr double slack = 1e-4;
    return std::all_of(rgb.begin(), rgb.end(),
                       [](double c) { return c >= -slack && c <= 1.0 + slack; });
}

QColor colorOf(const Rgb& rgb) {
    return QColor::fromRgbF(float(fromLinear(std::clamp(rgb[0], 0.0, 1.0))),
                            float(fromLinear(std::clamp(rgb[1], 0.0, 1.0))),
                            float(fromLinear(std::clamp(rgb[2], 0.0, 1.0))));
}

// The OKLab lightness at which a hue and chroma reach the luminance of a tone. Luminance
// grows with lightness for every chroma a palette uses, so halving the interval finds it.
Rgb atLuminance(double targetY, double chroma, double hue) {
    double low = 0.0;
    double high = 1.0;
    Rgb rgb{};
    // Forty halvings shrink the interval to about 1e-12, far finer than a colour channel can show.
    for (int step = 0; step < 40; ++step) {
        const double mid = (low + high) / 2;
        rgb = linearFromOklch(mid, chroma, hue);
        (luminance(rgb) < targetY ? low : high) = mid;
    }
    return linearFromOklch((low + high) / 2, chroma, hue);
}

}  // namespace

Oklch Oklch::fromColor(const QColor& color) {
    const Rgb rgb = linearOf(color);
    const double l =
        std::cbrt(0.4122214708 * rgb[0] + 0.5363325363 * rgb[1] + 0.0514459929 * rgb[2]);
    const double m =
        std::cbrt(0.2119034982 * rgb[0] + 0.6806995451 * rgb[1] + 0.1073969566 * rgb[2]);
    const double s =
        std::cbrt(0.0883024619 * rgb[0] + 0.2817188376 * rgb[1] + 0.6299787005 * rgb[2]);
    const double lightness = 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s;
    const double a = 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s;
    const double b = 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s;
    double hue = std::atan2(b, a) * 180.0 / std::numbers::pi;
    // atan2 gives -180 to 180, so -90 becomes 270. For greys a and b are close to 0, and the hue
    // then means nothing.
    if (hue < 0) {
        hue += 360.0;
    }
    return {lightness, std::hypot(a, b), hue};
}

double toneOf(const QColor& color) {
    return toneOfLuminance(luminance(linearOf(color)));
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double ya = luminance(linearOf(a));
    const double yb = luminance(linearOf(b));
    // Taking the larger over the smaller makes the order of the arguments irrelevant. Black and
    // white give 1.05 / 0.05 = 21.
    return (std::max(ya, yb) + 0.05) / (std::min(ya, yb) + 0.05);
}

QColor TonalPalette::tone(double tone) const {
    // The ends, and anything beyond them, are plain black and white whatever the hue and chroma.
    if (tone <= 0) {
        return QColor(0, 0, 0);
    }
    if (tone >= 100) {
        return QColor(255, 255, 255);
    }
    const double targetY = luminanceOfTone(tone);
    Rgb best = atLuminance(targetY, chroma_, hue_);
    if (!inGamut(best)) {
        // Keep the tone and the hue exact and give up chroma until sRGB can show the colour.
        double low = 0.0;
        double high = chroma_;
        // Grey is the starting answer, so there is a displayable colour even if no candidate
        // passes.
        best = atLuminance(targetY, 0.0, hue_);
        // low is the highest chroma known to fit and high the lowest known not to. Each step runs
        // a full lightness search, so a reduced tone costs roughly a thousand conversions.
        for (int step = 0; step < 24; ++step) {
            const double mid = (low + high) / 2;
            const Rgb candidate = atLuminance(targetY, mid, hue_);
            if (inGamut(candidate)) {
                best = candidate;
                low = mid;
            } else {
                high = mid;
            }
        }
    }
    return colorOf(best);
}
