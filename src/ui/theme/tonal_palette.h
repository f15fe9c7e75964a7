#pragma once

#include <QColor>

// A perceptual colour in OKLCH: lightness 0..1, chroma (0 is grey; sRGB colours reach about
// 0.37) and hue in degrees. OKLab keeps a hue looking the same as its lightness changes,
// which is what a palette of one hue at many tones needs.
struct Oklch {
    double lightness = 0;
    double chroma = 0;
    double hue = 0;

    static Oklch fromColor(const QColor& color);
};

// The CIE L* (0 black … 100 white) of a colour: the "tone" of Material Design. Two colours
// whose tones differ by 40 or more have a contrast ratio of at least 3; by 50, at least 4.5.
double toneOf(const QColor& color);

// WCAG contrast ratio of two colours, 1 … 21.
double contrastRatio(const QColor& a, const QColor& b);

// One hue and chroma at any tone, as Material 3 tonal palettes work: tone(40) is a colour of
// exactly L* 40 with this hue, with the chroma lowered where sRGB cannot show it.
class TonalPalette {
public:
    TonalPalette(double hue, double chroma) : hue_(hue), chroma_(chroma) {}

    QColor tone(double tone) const;

    double hue() const { return hue_; }
    double chroma() const { return chroma_; }

private:
    double hue_;
    double chroma_;
};
