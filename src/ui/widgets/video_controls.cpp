/*
 * Shows one set of video options and reports edits to them. A handler never changes the stored
 * options: it emits an edited copy, and the widgets catch up when refresh() is called with the
 * result. refresh() stores the context first, then derives visibility, texts and selections from
 * it, because the warning pass and the click handlers read those members. Clip length and frame
 * size may be unknown on the first pass, so a finished probe for the shown file runs refresh()
 * again with the stored context.
 */
#include "ui/widgets/video_controls.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

#include "services/video/video_size_target.h"
#include "state/media_probes.h"
#include "ui/theme/material_icons.h"
#include "ui/widgets/audio_controls.h"
#include "ui/widgets/form_controls.h"
#include "ui/widgets/info_row.h"
#include "ui/widgets/trim_editor.h"
#include "ui/widgets/ui_helpers.h"
#include "ui/widgets/warning_card.h"
#include "utils/helpers.h"

namespace {

// The GIF advice uses two limits: 15 seconds is what the card recommends and trims to, but only a
// clip longer than 30 seconds gets the stronger wording.
constexpr Duration fifteenSeconds = std::chrono::seconds(15);
constexpr Duration thirtySeconds = std::chrono::seconds(30);
// Must keep 12 in this list: refresh() looks up its position to select a rate when the options
// name none.
const QList<int> gifFrameRates = {8, 10, 12, 15, 20, 24};
const QList<int> videoFrameRates = {12, 15, 24, 30, 60};

// Returns a plain container and, through `layout`, the layout to fill. Grouping a block in one
// widget lets refresh() show or hide it with a single call, and the zero margins keep its contents
// in line with the rows around it.
QWidget* column(QWidget* parent, QVBoxLayout** layout) {
    auto* widget = new QWidget(parent);
    *layout = new QVBoxLayout(widget);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(10);
    return widget;
}

// Flattens a two-level answer. An empty outer value means the probe has not answered yet; an empty
// inner one means it answered without finding the value. Both come out as none here, so a caller
// that must tell them apart has to test the answer itself, as refresh() does for the duration.
template <typename T>
std::optional<T> known(const MediaProbes::Answer<T>& answer) {
    return answer ? *answer : std::nullopt;
}

}  // namespace

VideoControls::VideoControls(MediaProbes& probes, QWidget* parent)
    : OptionPanel(parent), probes_(probes) {
    setObjectName(QStringLiteral("videoControls"));
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(12);

    sizeTarget_ = Ui::named(new WarningCard(tr("Target size adjusted"), this),
                            QStringLiteral("sizeTargetWarning"));
    // The limit is read at the time of the click. _refreshWarnings() stores it in the same pass
    // that writes the card's text, so the trim matches the length the user was shown.
    connect(sizeTarget_, &WarningCard::actionClicked, this,
            [this] { _emit(options_.withTrim(Duration::zero(), lastLongest_)); });
    // This card is given no action, so its button stays hidden.
    targetNotApplied_ = Ui::named(new WarningCard(tr("Target size cannot be applied"), this),
                                  QStringLiteral("targetNotAppliedWarning"));
    sizeGrowth_ = Ui::named(new WarningCard(tr("This will make the file bigger"), this),
                            QStringLiteral("sizeGrowthWarning"));
    sizeGrowth_->setAction(tr("Target %1 instead").arg(Helpers::formatBytes(suggestedTargetBytes)));
    connect(sizeGrowth_, &WarningCard::actionClicked, this, [this] {
        _emit(options_.copyWith({.targetSizeBytes = std::optional<qint64>(suggestedTargetBytes)}));
    });
    main->addWidget(sizeTarget_);
    main->addWidget(targetNotApplied_);
    main->addWidget(sizeGrowth_);

    // On Linux the fast path is the x264 software encoder at its quickest preset.
    fastExport_ = Ui::named(
        new SwitchRow(tr("Fast Export"),
                      tr("Uses the libx264 software encoder. Faster, but it ignores the quality "
                         "setting, so the file size stops adapting to the clip."),
                      this),
        QStringLiteral("fastExport"));
    connect(fastExport_, &SwitchRow::toggled, this,
            [this](bool on) { _emit(options_.copyWith({.fastExport = on})); });
    main->addWidget(fastExport_);

    // Filled in by column(), which also makes the layout's widget a child of the panel.
    QVBoxLayout* gif = nullptr;
    gifBlock_ = column(this, &gif);
    gifWarning_ =
        Ui::named(new WarningCard(tr("GIF is slow to build and makes large files"), gifBlock_),
                  QStringLiteral("gifWarning"));
    gifWarning_->setText(
        tr("No audio, 256 colours, and every frame re-encoded. Keep the clip short "
           "or it will take a long time and produce a huge file."));
    connect(gifWarning_, &WarningCard::actionClicked, this,
            [this] { _emit(options_.withTrim(Duration::zero(), fifteenSeconds)); });
    gif->addWidget(gifWarning_);
    gif->addWidget(fieldLabel(tr("Resolution"), gifBlock_));
    auto* gifChips = new QHBoxLayout;
    gifChips->setSpacing(8);
    // Keep these heights in the same order as the list in refresh(), which pairs chips with
    // heights by position; a different order would highlight the wrong chip.
    for (const int height : {360, 480, 720}) {
        auto* chip = Ui::named(new ChoiceChip(QStringLiteral("%1p").arg(height), 0, gifBlock_),
                               QStringLiteral("gif-%1p").arg(height));
        connect(chip, &ChoiceChip::clicked, this, [this, height] {
            // The size is cleared along with setting the height because a chip counts as selected
            // only while no width is set.
            _emit(options_.copyWith({.resizeMode = ResizeMode::dimensions,
                                     .height = std::optional<int>(height),
                                     .clearSize = true}));
        });
        gifHeights_.append(chip);
        gifChips->addWidget(chip);
    }
    gifFullSize_ =
        Ui::named(new ChoiceChip(tr("Full size"), 0, gifBlock_), QStringLiteral("gif-full-size"));
    connect(gifFullSize_, &ChoiceChip::clicked, this,
            [this] { _emit(options_.copyWith({.resizeMode = ResizeMode::none})); });
    gifChips->addWidget(gifFullSize_);
    gifChips->addStretch(1);
    gif->addLayout(gifChips);
    gif->addWidget(new InfoRow(MaterialIcons::info,
                               tr("Frame size is the biggest single saving for a GIF. 480p is "
                                  "usually plenty for something viewed inline."),
                               false, gifBlock_));
    main->addWidget(gifBlock_);

    QVBoxLayout* quality = nullptr;
    qualityBlock_ = column(this, &quality);
    quality->addWidget(fieldLabel(tr("Quality"), qualityBlock_));
    preset_ = Ui::named(new SegmentedButton(qualityPresetLabels(), qualityBlock_),
                        QStringLiteral("videoPreset"));
    // The index is a position in the preset list, so the labels must stand in that same order.
    // refresh() goes the other way with indexOf().
    connect(preset_, &SegmentedButton::chosen, this, [this](int index) {
        _emit(options_.copyWith({.preset = allAudioQualityPresets[std::size_t(index)]}));
    });
    quality->addWidget(preset_);
    quality->addWidget(new InfoRow(MaterialIcons::info,
                                   tr("Lower quality encodes faster and produces smaller files."),
                                   false, qualityBlock_));
    main->addWidget(qualityBlock_);

    main->addWidget(fieldLabel(tr("Frame rate"), this));
    frameRate_ = Ui::named(new DropDown(this), QStringLiteral("frameRate"));
    frameRate_->setAccessibleName(tr("Frame rate"));
    connect(frameRate_, &DropDown::activated, this, [this](int index) {
        // The rate comes from the item's data because positions differ between the two lists:
        // index 2 is 12 fps for a GIF but 15 fps for a video, where "Match the original" takes
        // index 0. That entry carries 0, which becomes an empty rate.
        const int fps = frameRate_->itemData(index).toInt();
        _emit(options_.copyWith({.fps = fps == 0 ? std::optional<int>{} : std::optional(fps)}));
    });
    main->addWidget(frameRate_, 0, Qt::AlignLeft);
    gifFrameRateNote_ = Ui::named(new InfoRow(MaterialIcons::info, QString(), false, this),
                                  QStringLiteral("gifFrameRateNote"));
    main->addWidget(gifFrameRateNote_);

    QVBoxLayout* resize = nullptr;
    resizeBlock_ = column(this, &resize);
    resize->addWidget(fieldLabel(tr("Resize"), resizeBlock_));
    resizeMode_ =
        Ui::named(new SegmentedButton({tr("None"), tr("Percent"), tr("Size")}, resizeBlock_),
                  QStringLiteral("videoResizeMode"));
    connect(resizeMode_, &SegmentedButton::chosen, this, [this](int index) {
        // Same order as the three labels above, and as the 0, 1, 2 that refresh() maps the modes
        // back to.
        static const ResizeMode modes[] = {ResizeMode::none, ResizeMode::percent,
                                           ResizeMode::dimensions};
        _emit(options_.copyWith({.resizeMode = modes[index]}));
    });
    resize->addWidget(resizeMode_);
    percent_ = Ui::named(new SliderRow(tr("Scale"), 10, 100, 18, resizeBlock_),
                         QStringLiteral("videoScale"));
    connect(percent_, &SliderRow::moved, this,
            [this](double value) { _emit(options_.copyWith({.percent = value})); });
    resize->addWidget(percent_);
    QVBoxLayout* dimensions = nullptr;
    dimensions_ = column(resizeBlock_, &dimensions);
    auto* heightChips = new QHBoxLayout;
    heightChips->setSpacing(8);
    // Largest first, unlike the GIF chips; refresh() repeats this order to find each chip's
    // height.
    for (const int height : {1080, 720, 480, 360}) {
        auto* chip = Ui::named(new ChoiceChip(QStringLiteral("%1p").arg(height), 0, dimensions_),
                               QStringLiteral("video-%1p").arg(height));
        connect(chip, &ChoiceChip::clicked, this, [this, height] {
            _emit(options_.copyWith({.resizeMode = ResizeMode::dimensions,
                                     .height = std::optional<int>(height),
                                     .clearSize = true}));
        });
        videoHeights_.append(chip);
        heightChips->addWidget(chip);
    }
    heightChips->addStretch(1);
    dimensions->addLayout(heightChips);
    auto* sides = new QHBoxLayout;
    sides->setSpacing(12);
    width_ = Ui::named(new NumberField(tr("Width"), dimensions_), QStringLiteral("video-width"));
    height_ = Ui::named(new NumberField(tr("Height"), dimensions_), QStringLiteral("video-height"));
    // Each field sends only its own side, and an emptied field sends none. Once a width is present
    // no height chip is highlighted, since the size is then no longer a plain preset.
    connect(width_, &NumberField::edited, this,
            [this](std::optional<int> value) { _emit(options_.copyWith({.width = value})); });
    connect(height_, &NumberField::edited, this,
            [this](std::optional<int> value) { _emit(options_.copyWith({.height = value})); });
    sides->addWidget(width_);
    sides->addWidget(height_);
    dimensions->addLayout(sides);
    dimensions->addWidget(new InfoRow(MaterialIcons::info,
                                      tr("Pick a preset, or fill in one side and the other is "
                                         "worked out. The picture always keeps its shape."),
                                      false, dimensions_));
    resize->addWidget(dimensions_);
    main->addWidget(resizeBlock_);

    main->addWidget(Ui::divider(this));
    trim_ = new TrimEditor(this);
    // The editor already sends a complete set of options, so it is passed on unchanged.
    connect(trim_, &TrimEditor::changed, this, [this](const VideoOptions& next) { _emit(next); });
    main->addWidget(trim_);

    // Probe results can arrive after the user has moved to another file, so those for other paths
    // are ignored. With no primary path the comparison is false for every result. The call hands
    // refresh() its own stored context, which means the assignment inside it is a self-assignment
    // and must stay harmless.
    connect(&probes_, &MediaProbes::probed, this, [this](const QString& path) {
        if (context_.primaryPath == path) {
            refresh(context_);
        }
    });
}

// Rebuilds the list only when the panel switches between GIF and video. The remembered kind starts
// empty, which equals neither true nor false, so the first call always fills the list.
void VideoControls::_refreshFrameRates(bool gif) {
    if (frameRatesForGif_ == gif) {
        return;
    }
    frameRatesForGif_ = gif;
    // Clearing and refilling moves the current item; blocked signals keep that from looking like a
    // choice by the user.
    const QSignalBlocker blocker(frameRate_);
    frameRate_->clear();
    // A GIF gets no "Match the original" entry, so no item in its list carries 0.
    if (!gif) {
        frameRate_->addItem(tr("Match the original"), 0);
    }
    for (const int fps : gif ? gifFrameRates : videoFrameRates) {
        frameRate_->addItem(tr("%1 fps").arg(fps), fps);
    }
}

// Brings every control in line with the given context. Options of another kind are ignored and
// leave both the widgets and the stored state as they were.
void VideoControls::refresh(const OptionContext& context) {
    const VideoOptions* options = context.options.as<VideoOptions>();
    if (options == nullptr) {
        return;
    }
    // These three come before anything else, since _refreshWarnings() reads them as members
    // instead of taking them as arguments.
    context_ = context;
    options_ = *options;
    gif_ = context.formatId == QLatin1String("gif");

    std::optional<Duration> duration;
    std::optional<QSize> source;
    bool durationProbed = false;
    if (context.primaryPath) {
        const auto durationAnswer = probes_.mediaDuration(*context.primaryPath);
        // Kept apart from the value so that a probe still running is not reported as a length that
        // could not be read.
        durationProbed = durationAnswer.has_value();
        duration = known(durationAnswer);
        source = known(probes_.mediaDimensions(*context.primaryPath));
    }

    _refreshWarnings(duration, source);
    // Appears only once the probe has answered without a length. While the answer is pending the
    // card stays away, so it does not flash up for each newly opened clip.
    targetNotApplied_->setVisible(!gif_ && options_.hasSizeTarget() && context.primaryPath &&
                                  durationProbed && !duration);
    targetNotApplied_->setText(
        tr("The length of this clip could not be read, so there is no way to work out the "
           "bitrate a %1 target needs. The quality setting will be used instead.")
            .arg(Helpers::formatBytes(options_.targetSizeBytes.value_or(0))));

    fastExport_->setVisible(!gif_ && !options_.hasSizeTarget());
    fastExport_->setChecked(options_.fastExport);

    gifBlock_->setVisible(gif_);
    qualityBlock_->setVisible(!gif_);
    // The advice is about what will be converted, not the whole file: a ten-minute clip trimmed to
    // 20 seconds is judged as 20 seconds.
    const std::optional<Duration> clip = TrimEditor::clipLength(options_, duration);
    if (gif_) {
        QString status;
        if (!clip) {
            status = tr("Recommended: 15s or less.");
        } else if (*clip > thirtySeconds) {
            status = tr("Selected: %1, which is well over the 15s recommendation.")
                         .arg(Helpers::formatDuration(*clip));
        } else {
            status = tr("Selected: %1 of the clip.").arg(Helpers::formatDuration(*clip));
        }
        gifWarning_->setStatus(status);
        // The shortcut is offered when the length is unknown or above 30 seconds. A 45-second
        // selection gets it; a 20-second one passes an empty label, which hides the button.
        gifWarning_->setAction(!clip || *clip > thirtySeconds ? tr("Use the first 15s")
                                                              : QString());
        // With a width set as well, the frame is a custom size and no chip stands for it, even if
        // the height happens to match.
        const bool heightOnly = options_.resizeMode == ResizeMode::dimensions && !options_.width;
        for (int i = 0; i < gifHeights_.size(); ++i) {
            const int height = QList<int>{360, 480, 720}[i];
            gifHeights_[i]->setSelected(heightOnly && options_.height == height);
        }
        gifFullSize_->setSelected(options_.resizeMode == ResizeMode::none);
    }
    preset_->setCurrent(indexOf(options_.preset));

    // Must run before the lookup below, which searches whichever list is loaded.
    _refreshFrameRates(gif_);
    {
        const QSignalBlocker blocker(frameRate_);
        // With no rate set this searches for 0. A video finds "Match the original"; a GIF finds
        // nothing and falls back to the position of 12, which is index 2 and agrees with the 12
        // used in the note below.
        const int index = frameRate_->findData(options_.fps.value_or(0));
        frameRate_->setCurrentIndex(index >= 0 ? index : (gif_ ? gifFrameRates.indexOf(12) : 0));
    }
    gifFrameRateNote_->setVisible(gif_);
    gifFrameRateNote_->setText(tr("%1 frames per second. Halving it roughly halves the file.")
                                   .arg(options_.fps.value_or(12)));

    resizeBlock_->setVisible(!gif_);
    resizeMode_->setCurrent(options_.resizeMode == ResizeMode::none      ? 0
                            : options_.resizeMode == ResizeMode::percent ? 1
                                                                         : 2);
    percent_->setVisible(options_.resizeMode == ResizeMode::percent);
    // Only the caption is rounded: a scale of 37.6 reads "38%" while the slider still receives
    // 37.6.
    percent_->setValue(options_.percent, QStringLiteral("%1%").arg(std::lround(options_.percent)),
                       tr("Shrinking a video is much faster than enlarging it."));
    dimensions_->setVisible(options_.resizeMode == ResizeMode::dimensions);
    for (int i = 0; i < videoHeights_.size(); ++i) {
        const int height = QList<int>{1080, 720, 480, 360}[i];
        // The resize mode need not be checked here, unlike for the GIF chips, because this row is
        // visible only in the dimensions mode.
        videoHeights_[i]->setSelected(!options_.width && options_.height == height);
    }
    width_->setValue(options_.width);
    height_->setValue(options_.height);

    // The editor gets the full length of the source, not the trimmed one, as its slider has to
    // span the whole clip.
    trim_->refresh(options_, duration);
}

// Decides on the size target and growth cards and writes their texts. Both work from the trimmed
// length, so shortening the clip can make either one disappear.
void VideoControls::_refreshWarnings(std::optional<Duration> duration,
                                     std::optional<QSize> source) {
    const std::optional<Duration> clip = TrimEditor::clipLength(options_, duration);
    bool showTarget = false;
    // Without a known length there is nothing to compare the target with, so the card stays hidden
    // until the probe delivers one.
    if (!gif_ && options_.hasSizeTarget() && clip) {
        const qint64 target = *options_.targetSizeBytes;
        if (!VideoSizeTarget::isAchievable(*clip, options_.preset, target)) {
            const auto longest = VideoSizeTarget::maxDurationForTarget(options_.preset, target);
            // The card's advice is to trim to a given length, so it is shown only when such a
            // length exists for this preset and target.
            showTarget = longest.has_value();
            if (longest) {
                lastTarget_ = target;
                lastLongest_ = *longest;
                const QString targetText = Helpers::formatBytes(target);
                sizeTarget_->setText(
                    tr("To preserve video quality on a long clip, the minimum output size is about "
                       "%1. Trim the clip to %2 or less to guarantee under %3.")
                        .arg(Helpers::formatBytes(
                                 VideoSizeTarget::minimumSizeBytes(*clip, options_.preset)),
                             Helpers::formatDuration(*longest), targetText));
                sizeTarget_->setAction(tr("Trim to fit %1").arg(targetText));
            }
        }
    }
    sizeTarget_->setVisible(showTarget);

    const auto estimate =
        VideoSizeTarget::estimateOutputBytes(clip, context_.formatId, gif_, options_, source);
    // An unknown source size becomes 0, which the test below rejects; that also keeps the ratio in
    // the text from dividing by zero.
    const qint64 sourceSize = context_.primarySizeBytes.value_or(0);
    // The result must exceed one and a half times the source. From 10 MB, an estimate of exactly
    // 15 MB stays silent, while 16 MB shows the card with "1.6×".
    const bool growing = estimate && sourceSize > 0 && double(*estimate) > 1.5 * double(sourceSize);
    sizeGrowth_->setVisible(growing);
    if (growing) {
        sizeGrowth_->setText(
            tr("These settings will produce a file of about %1 — roughly %2× the %3 you started "
               "with. Lower the quality, shrink the frame, or target a size.")
                .arg(Helpers::formatBytes(*estimate),
                     QString::number(double(*estimate) / double(sourceSize), 'f', 1),
                     Helpers::formatBytes(sourceSize)));
    }
}
