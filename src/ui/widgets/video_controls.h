#pragma once

#include <QList>

#include "models/video_options.h"
#include "ui/widgets/option_panel.h"

class ChoiceChip;
class DropDown;
class InfoRow;
class MediaProbes;
class NumberField;
class SegmentedButton;
class SliderRow;
class SwitchRow;
class TrimEditor;
class WarningCard;

// The video panel: live warnings about the size target and the output size, fast export, the
// GIF block or the quality ladder, frame rate, resize and the trim editor. The clip's length
// and frame size come from the draft's probes and fill in when they arrive.
class VideoControls : public OptionPanel {
    Q_OBJECT

public:
    VideoControls(MediaProbes& probes, QWidget* parent = nullptr);

    void refresh(const OptionContext& context) override;

    static constexpr qint64 suggestedTargetBytes = 26214400;  // 25 MiB

private:
    void _emit(const VideoOptions& options) { Q_EMIT changed(ConversionOptions(options)); }
    void _refreshWarnings(std::optional<Duration> duration, std::optional<QSize> source);
    void _refreshFrameRates(bool gif);

    MediaProbes& probes_;
    OptionContext context_;
    VideoOptions options_;
    bool gif_ = false;
    std::optional<bool> frameRatesForGif_;

    WarningCard* sizeTarget_;
    WarningCard* targetNotApplied_;
    WarningCard* sizeGrowth_;
    SwitchRow* fastExport_;
    WarningCard* gifWarning_;
    QWidget* gifBlock_;
    QList<ChoiceChip*> gifHeights_;
    ChoiceChip* gifFullSize_;
    QWidget* qualityBlock_;
    SegmentedButton* preset_;
    DropDown* frameRate_;
    InfoRow* gifFrameRateNote_;
    QWidget* resizeBlock_;
    SegmentedButton* resizeMode_;
    SliderRow* percent_;
    QWidget* dimensions_;
    QList<ChoiceChip*> videoHeights_;
    NumberField* width_;
    NumberField* height_;
    TrimEditor* trim_;
    qint64 lastTarget_ = 0;
    Duration lastLongest_{};
};
