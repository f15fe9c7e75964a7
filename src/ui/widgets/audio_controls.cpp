/*
 * Builds the audio option panel and keeps it in step with the options it is given. Data goes round
 * in one direction: a control emits changed with a copy of options_ that differs in one field, and
 * refresh stores the options it receives and shows them. The handlers leave options_ alone, so a
 * choice becomes the base for the next one only after refresh has delivered it.
 */
#include "ui/widgets/audio_controls.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/theme/material_icons.h"
#include "ui/widgets/form_controls.h"
#include "ui/widgets/info_row.h"
#include "ui/widgets/ui_helpers.h"

// The position of a label is used as an index into allAudioQualityPresets, so both must keep the
// same order and length.
QStringList qualityPresetLabels() {
    return {QObject::tr("Low"), QObject::tr("Med"), QObject::tr("High"), QObject::tr("Max")};
}

AudioControls::AudioControls(QWidget* parent) : OptionPanel(parent) {
    setObjectName(QStringLiteral("audioControls"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(fieldLabel(tr("Quality"), this));
    preset_ =
        Ui::named(new SegmentedButton(qualityPresetLabels(), this), QStringLiteral("audioPreset"));
    connect(preset_, &SegmentedButton::chosen, this, [this](int index) {
        Q_EMIT changed(options_.copyWith({.preset = allAudioQualityPresets[std::size_t(index)]}));
    });
    column->addWidget(preset_);
    presetNote_ = Ui::named(new InfoRow(MaterialIcons::info, QString(), false, this),
                            QStringLiteral("audioPresetNote"));
    column->addWidget(presetNote_);

    column->addWidget(fieldLabel(tr("Sample rate"), this));
    sampleRate_ = Ui::named(new DropDown(this), QStringLiteral("sampleRate"));
    sampleRate_->setAccessibleName(tr("Sample rate"));
    // The item data 0 stands for no fixed rate. The handler below turns it into an empty optional,
    // while an entry such as 48000 is passed on as a number.
    sampleRate_->addItem(tr("Match the original"), 0);
    for (const int rate : sampleRates) {
        sampleRate_->addItem(QStringLiteral("%1 kHz").arg(rate / 1000), rate);
    }
    connect(sampleRate_, &DropDown::activated, this, [this](int index) {
        const int rate = sampleRate_->itemData(index).toInt();
        Q_EMIT changed(options_.copyWith(
            {.sampleRate = rate == 0 ? std::optional<int>{} : std::optional<int>(rate)}));
    });
    column->addWidget(sampleRate_, 0, Qt::AlignLeft);

    column->addWidget(Ui::divider(this));
    normalize_ = Ui::named(
        new SwitchRow(tr("Normalise volume"),
                      tr("Evens out loud and quiet tracks. Slower for long files."), this),
        QStringLiteral("normalizeVolume"));
    connect(normalize_, &SwitchRow::toggled, this,
            [this](bool on) { Q_EMIT changed(options_.copyWith({.normalizeVolume = on})); });
    column->addWidget(normalize_);
}

void AudioControls::refresh(const OptionContext& context) {
    const AudioOptions* options = context.options.as<AudioOptions>();
    // Options of another kind leave the panel and its stored options as they were.
    if (options == nullptr) {
        return;
    }
    options_ = *options;
    preset_->setCurrent(indexOf(options_.preset));
    // An empty result means the preset has no target bitrate, and the note then uses the other
    // text.
    const auto kbps = audioKbps(options_.preset);
    presetNote_->setText(kbps
                             ? tr("Targets %1 kbps. Lossless formats ignore this.").arg(*kbps)
                             : tr("Maximum quality: the encoder picks the best rate it supports."));
    // An unset rate is looked up as 0 and finds the first entry. A rate that isn't in the list
    // gives -1 and shows the first entry as well.
    const int index = sampleRate_->findData(options_.sampleRate.value_or(0));
    // Silences the drop-down until the function returns, so that showing stored options isn't
    // reported as a choice by the user.
    const QSignalBlocker blocker(sampleRate_);
    sampleRate_->setCurrentIndex(index >= 0 ? index : 0);
    normalize_->setChecked(options_.normalizeVolume);
}
