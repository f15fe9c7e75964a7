/*
 * Ties two sliders and two rows of segments to the stored conversion defaults. A user's choice
 * goes straight from a control's signal to the settings object, and the card keeps no copy of the
 * value. The way back is refresh, which reads the current settings into the controls and their
 * value labels. The handlers do not update the labels themselves, so the owner has to call refresh
 * when the settings change.
 */
#include "ui/screens/settings/conversion_defaults_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "state/settings_notifier.h"
#include "ui/widgets/discrete_slider.h"
#include "ui/widgets/form_controls.h"
#include "ui/widgets/ui_helpers.h"

namespace {

// A setting's name in bold with its current value at the right, in the primary colour.
QHBoxLayout* nameAndValue(const QString& name, QLabel* value, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(Ui::label(name, TextStyle::labelLarge, false, parent));
    row->addStretch(1);
    QFont font = AppTheme::font(TextStyle::labelLarge);
    font.setWeight(QFont::ExtraBold);
    value->setFont(font);
    value->setProperty("tone", QStringLiteral("primary"));
    row->addWidget(value);
    return row;
}

// The segments are reported by index, and the handlers look that index up in
// allAudioQualityPresets. The labels here must therefore stay in the order of that list, and there
// must be no more of them than it has entries.
SegmentedButton* qualitySegments(const QString& name, QWidget* parent) {
    auto* segments = new SegmentedButton(
        {QObject::tr("Low"), QObject::tr("Med"), QObject::tr("High"), QObject::tr("Max")}, parent);
    segments->setAccessibleName(name);
    return segments;
}

}  // namespace

ConversionDefaultsCard::ConversionDefaultsCard(SettingsNotifier& settings, QWidget* parent)
    : Card(Tone::low, parent), settings_(settings) {
    setObjectName(QStringLiteral("conversionDefaultsCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(6);

    qualityValue_ = Ui::named(new QLabel(this), QStringLiteral("imageQualityValue"));
    column->addLayout(nameAndValue(tr("Image quality"), qualityValue_, this));
    // From 1 to 100 is a span of 99, so 99 divisions give one stop for each whole number.
    quality_ =
        Ui::named(new DiscreteSlider(1, 100, 99, this), QStringLiteral("imageQualitySlider"));
    quality_->setAccessibleName(tr("Image quality"));
    connect(quality_, &DiscreteSlider::chosen, this,
            [this](int value) { settings_.setImageQuality(value); });
    column->addWidget(quality_);
    column->addSpacing(12);

    column->addWidget(Ui::label(tr("Audio quality"), TextStyle::labelLarge, false, this));
    audio_ = Ui::named(qualitySegments(tr("Audio quality"), this), QStringLiteral("audioQuality"));
    connect(audio_, &SegmentedButton::chosen, this,
            [this](int index) { settings_.setAudioPreset(allAudioQualityPresets.at(index)); });
    column->addWidget(audio_);
    column->addSpacing(12);

    column->addWidget(Ui::label(tr("Video quality"), TextStyle::labelLarge, false, this));
    video_ = Ui::named(qualitySegments(tr("Video quality"), this), QStringLiteral("videoQuality"));
    // Video quality draws on the same preset list as audio quality, so a change to that list's
    // order affects both rows.
    connect(video_, &SegmentedButton::chosen, this,
            [this](int index) { settings_.setVideoPreset(allAudioQualityPresets.at(index)); });
    column->addWidget(video_);
    column->addSpacing(18);

    dpiValue_ = Ui::named(new QLabel(this), QStringLiteral("pdfDpiValue"));
    column->addLayout(nameAndValue(tr("PDF page resolution"), dpiValue_, this));
    // The span of 328 in 8 divisions makes steps of 41 DPI: 72, 113, 154 and so on up to 400.
    dpi_ = Ui::named(new DiscreteSlider(minimumDpi, maximumDpi, dpiDivisions, this),
                     QStringLiteral("pdfDpiSlider"));
    dpi_->setAccessibleName(tr("PDF page resolution"));
    connect(dpi_, &DiscreteSlider::chosen, this, [this](int value) { settings_.setPdfDpi(value); });
    column->addWidget(dpi_);

    // This comes last because refresh uses the controls and labels created above.
    refresh();
}

void ConversionDefaultsCard::refresh() {
    const AppSettings& settings = settings_.current();
    // A stored value outside the slider's range (an old or hand-edited store) shows at the
    // nearest end and comes back into range when the slider is next moved.
    qualityValue_->setText(QString::number(settings.defaultImageQuality));
    quality_->showValue(settings.defaultImageQuality);
    // indexOf has to undo the lookup done in the chosen handlers. If the two disagreed, a tap on
    // one segment would come back as another one selected.
    audio_->setCurrent(indexOf(settings.defaultAudioPreset));
    video_->setCurrent(indexOf(settings.defaultVideoPreset));
    // The label shows the stored number even when the slider cannot: a stored 600 reads "600 DPI"
    // while the handle stands at 400.
    dpiValue_->setText(tr("%1 DPI").arg(settings.defaultPdfDpi));
    dpi_->showValue(settings.defaultPdfDpi);
}
