#pragma once

#include "models/audio_options.h"
#include "ui/widgets/option_panel.h"

class DropDown;
class InfoRow;
class SegmentedButton;
class SwitchRow;

// The quality ladder, the sample rate and loudness normalisation.
class AudioControls : public OptionPanel {
    Q_OBJECT

public:
    explicit AudioControls(QWidget* parent = nullptr);

    void refresh(const OptionContext& context) override;

    // The sample rates offered after "Match the original".
    static constexpr int sampleRates[] = {22050, 32000, 44100, 48000};

private:
    AudioOptions options_;
    SegmentedButton* preset_;
    InfoRow* presetNote_;
    DropDown* sampleRate_;
    SwitchRow* normalize_;
};

// "Low", "Med", "High", "Max" in ladder order.
QStringList qualityPresetLabels();
