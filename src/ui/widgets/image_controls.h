#pragma once

#include "models/image_options.h"
#include "ui/widgets/option_panel.h"

class InfoRow;
class NumberField;
class QLabel;
class QPushButton;
class SegmentedButton;
class SliderRow;
class SwitchRow;

// Quality (or the lossless note), resize by size or percent, the crop-and-rotate summary and
// the camera metadata switch.
class ImageControls : public OptionPanel {
    Q_OBJECT

public:
    explicit ImageControls(QWidget* parent = nullptr);

    void refresh(const OptionContext& context) override;

    // The hint under the quality slider for a quality.
    static QString qualityHint(int quality);

private:
    void _emit(const ImageOptions::Changes& changes);

    ImageOptions options_;
    SliderRow* quality_;
    InfoRow* lossless_;
    SegmentedButton* resizeMode_;
    QWidget* dimensions_;
    NumberField* width_;
    NumberField* height_;
    SwitchRow* keepAspect_;
    SliderRow* percent_;
    QLabel* editsSummary_;
    QLabel* cropSummary_;
    QPushButton* openEditor_;
    QPushButton* resetEdits_;
    QLabel* editorHint_;
    SwitchRow* keepMetadata_;
};
