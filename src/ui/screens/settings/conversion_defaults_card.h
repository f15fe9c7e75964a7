#pragma once

#include "ui/widgets/card.h"

class DiscreteSlider;
class QLabel;
class SegmentedButton;
class SettingsNotifier;

// The defaults new conversions start from: image quality, audio and video quality, and the
// resolution PDF pages are rendered at. Every move writes the setting at once.
class ConversionDefaultsCard : public Card {
    Q_OBJECT

public:
    explicit ConversionDefaultsCard(SettingsNotifier& settings, QWidget* parent = nullptr);

    // Shows the current settings.
    void refresh();

    // The resolution slider's ends and steps: 72, 113, 154 … 400 DPI.
    static constexpr int minimumDpi = 72;
    static constexpr int maximumDpi = 400;
    static constexpr int dpiDivisions = 8;

private:
    SettingsNotifier& settings_;
    DiscreteSlider* quality_;
    QLabel* qualityValue_;
    SegmentedButton* audio_;
    SegmentedButton* video_;
    DiscreteSlider* dpi_;
    QLabel* dpiValue_;
};
