/*
 * Builds the option panel for image conversions and keeps it in step with the current options.
 * Data runs in a loop: a control reports an edit, _emit() applies it to a copy of the last options
 * seen and signals the result, and refresh() later writes the accepted options back into the
 * controls. The constructor creates every control once; refresh() then only shows, hides, enables
 * or fills them. No edit is stored here until refresh() delivers it.
 */
#include "ui/widgets/image_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "models/image_edits.h"
#include "ui/theme/material_icons.h"
#include "ui/widgets/form_controls.h"
#include "ui/widgets/info_row.h"
#include "ui/widgets/ui_helpers.h"

namespace {

const QStringList losslessOutputs = {"png", "bmp", "tiff", "gif"};

// Rounds rather than truncates, so 0.125 becomes 12.5 and then 13, and a fraction stored slightly
// below 0.29 still shows as 29.
int percentOf(double fraction) {
    return int(std::lround(fraction * 100.0));  // halves away from zero
}

}  // namespace

// The thresholds are tested from the top down, so each one is the lower bound of its band: 95 gets
// the first hint, 94 the second, 79 the third and 59 the last.
QString ImageControls::qualityHint(int quality) {
    if (quality >= 95) {
        return tr("Visually identical. Large files.");
    }
    if (quality >= 80) {
        return tr("Great for photos and sharing.");
    }
    if (quality >= 60) {
        return tr("Smaller files, some softness.");
    }
    return tr("Tiny files, noticeable artefacts.");
}

ImageControls::ImageControls(QWidget* parent) : OptionPanel(parent) {
    setObjectName(QStringLiteral("imageControls"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    quality_ = Ui::named(new SliderRow(tr("Quality"), 1, 100, 99, this), QStringLiteral("quality"));
    // The slider reports a double while quality is an integer, so the value is rounded: 84.6 is
    // sent as 85.
    connect(quality_, &SliderRow::moved, this,
            [this](double value) { _emit({.quality = int(std::lround(value))}); });
    lossless_ = Ui::named(
        new InfoRow(MaterialIcons::info,
                    tr("This format is lossless, so there is no quality setting."), false, this),
        QStringLiteral("losslessNote"));
    column->addWidget(quality_);
    column->addWidget(lossless_);

    column->addWidget(fieldLabel(tr("Resize"), this));
    resizeMode_ = Ui::named(new SegmentedButton({tr("None"), tr("Size"), tr("Percent")}, this),
                            QStringLiteral("imageResizeMode"));
    connect(resizeMode_, &SegmentedButton::chosen, this, [this](int index) {
        // The order must match the segment labels above and the index chosen in refresh(); a new
        // mode has to be added in all three places.
        static const ResizeMode modes[] = {ResizeMode::none, ResizeMode::dimensions,
                                           ResizeMode::percent};
        _emit({.resizeMode = modes[index]});
    });
    column->addWidget(resizeMode_);

    // The size fields and the aspect switch share one container, so refresh() can show or hide
    // them with a single call.
    dimensions_ = new QWidget(this);
    auto* dimensionsColumn = new QVBoxLayout(dimensions_);
    dimensionsColumn->setContentsMargins(0, 0, 0, 0);
    auto* sides = new QHBoxLayout;
    sides->setSpacing(12);
    width_ = Ui::named(new NumberField(tr("Width"), dimensions_), QStringLiteral("width"));
    height_ = Ui::named(new NumberField(tr("Height"), dimensions_), QStringLiteral("height"));
    connect(width_, &NumberField::edited, this,
            [this](std::optional<int> value) { _emit({.width = value}); });
    connect(height_, &NumberField::edited, this,
            [this](std::optional<int> value) { _emit({.height = value}); });
    sides->addWidget(width_);
    sides->addWidget(height_);
    dimensionsColumn->addLayout(sides);
    keepAspect_ =
        Ui::named(new SwitchRow(tr("Keep aspect ratio"),
                                tr("Off stretches the image to the exact size."), dimensions_),
                  QStringLiteral("keepAspectRatio"));
    connect(keepAspect_, &SwitchRow::toggled, this,
            [this](bool on) { _emit({.keepAspectRatio = on}); });
    dimensionsColumn->addWidget(keepAspect_);
    column->addWidget(dimensions_);

    percent_ = Ui::named(new SliderRow(tr("Scale"), 5, 200, 39, this), QStringLiteral("scale"));
    connect(percent_, &SliderRow::moved, this, [this](double value) { _emit({.percent = value}); });
    column->addWidget(percent_);

    column->addWidget(Ui::divider(this));
    column->addWidget(fieldLabel(tr("Crop & rotate"), this));
    editsSummary_ = Ui::named(Ui::label(QString(), TextStyle::bodyMedium, false, this),
                              QStringLiteral("editsSummary"));
    cropSummary_ = Ui::named(Ui::label(QString(), TextStyle::bodySmall, true, this),
                             QStringLiteral("cropSummary"));
    column->addWidget(editsSummary_);
    column->addWidget(cropSummary_);
    auto* editorRow = new QHBoxLayout;
    // In a button text a single ampersand marks a shortcut key, so it is doubled to appear as one
    // character.
    openEditor_ = Ui::named(Ui::button(tr("Crop && rotate…"), Ui::ButtonVariant::outlined,
                                       MaterialIcons::cropRotate, this),
                            QStringLiteral("openEditor"));
    resetEdits_ = Ui::named(Ui::button(tr("Reset"), Ui::ButtonVariant::text, 0, this),
                            QStringLiteral("resetEdits"));
    connect(openEditor_, &QPushButton::clicked, this, &OptionPanel::openEditorRequested);
    // Names just the rotation, both flips and the crop, so a reset is not a request to change
    // quality, resizing or metadata. The values are given explicitly because an unnamed field
    // carries no change.
    connect(resetEdits_, &QPushButton::clicked, this, [this] {
        _emit({.rotationDegrees = 0,
               .flipHorizontal = false,
               .flipVertical = false,
               .crop = ImageCrop{}});
    });
    editorRow->addWidget(openEditor_);
    editorRow->addWidget(resetEdits_);
    editorRow->addStretch(1);
    column->addLayout(editorRow);
    editorHint_ = Ui::label(tr("Pick an image first, then crop it against a preview of the file."),
                            TextStyle::bodySmall, true, this);
    editorHint_->setWordWrap(true);
    column->addWidget(editorHint_);

    column->addWidget(Ui::divider(this));
    keepMetadata_ = Ui::named(
        new SwitchRow(tr("Keep camera metadata"),
                      tr("Off by default: EXIF can contain GPS coordinates and device IDs."), this),
        QStringLiteral("keepMetadata"));
    connect(keepMetadata_, &SwitchRow::toggled, this,
            [this](bool on) { _emit({.keepMetadata = on}); });
    column->addWidget(keepMetadata_);
}

// Leaves options_ as it is: the edit goes into the signalled copy. Whoever receives the signal
// must lead back to refresh(), or the next edit starts from the old options and drops this one.
void ImageControls::_emit(const ImageOptions::Changes& changes) {
    Q_EMIT changed(ConversionOptions(options_.copyWith(changes)));
}

void ImageControls::refresh(const OptionContext& context) {
    // The context can carry options of another kind; the panel then keeps its last state
    // untouched.
    const ImageOptions* options = context.options.as<ImageOptions>();
    if (options == nullptr) {
        return;
    }
    // Stored before anything else, since the controls below are filled from this copy and later
    // edits build on it.
    options_ = *options;
    // The quality slider and the lossless note are shown in turn, never together. Quality is still
    // written to the hidden slider, so it is right when a lossy format is chosen again.
    const bool lossless = losslessOutputs.contains(context.formatId);
    quality_->setVisible(!lossless);
    lossless_->setVisible(lossless);
    quality_->setValue(options_.quality, QString::number(options_.quality),
                       qualityHint(options_.quality));

    // The inverse of the modes table in the constructor: none is 0, dimensions 1, percent 2.
    resizeMode_->setCurrent(options_.resizeMode == ResizeMode::none         ? 0
                            : options_.resizeMode == ResizeMode::dimensions ? 1
                                                                            : 2);
    dimensions_->setVisible(options_.resizeMode == ResizeMode::dimensions);
    width_->setValue(options_.width);
    height_->setValue(options_.height);
    keepAspect_->setChecked(options_.keepAspectRatio);
    percent_->setVisible(options_.resizeMode == ResizeMode::percent);
    percent_->setValue(options_.percent, QStringLiteral("%1%").arg(std::lround(options_.percent)),
                       tr("Applies to every image in the batch."));

    // An empty list means there is nothing to describe, so a fixed sentence takes its place
    // instead of a blank line.
    const QStringList edits = ImageEdits::describeEdits(
        options_.crop, options_.flipHorizontal, options_.flipVertical, options_.rotationDegrees);
    editsSummary_->setText(edits.isEmpty() ? tr("No changes to the picture.")
                                           : edits.join(QStringLiteral(" · ")));
    const ImageCrop& crop = options_.crop;
    cropSummary_->setVisible(!crop.isFull());
    // Size comes first, then the left and top offsets. Width 0.5, height 0.25, left 0.1 and top
    // 0.2 read "Crop 50% × 25%, from 10% / 20%".
    cropSummary_->setText(QStringLiteral("Crop %1% × %2%, from %3% / %4%")
                              .arg(percentOf(crop.width))
                              .arg(percentOf(crop.height))
                              .arg(percentOf(crop.left))
                              .arg(percentOf(crop.top)));
    // The hint appears exactly when the button is disabled, so the user learns why it cannot be
    // pressed.
    openEditor_->setEnabled(context.canOpenEditor);
    editorHint_->setVisible(!context.canOpenEditor);
    resetEdits_->setVisible(options_.hasEdits());
    keepMetadata_->setChecked(options_.keepMetadata);
}
