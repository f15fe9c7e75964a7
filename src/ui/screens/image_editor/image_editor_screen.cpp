/*
 * Builds a page for turning, mirroring and cropping a picture, with every edit kept in one working
 * copy, working_. The edit controls change that copy through _setOptions or _setCrop, which pass
 * the crop to the preview box and end in _refresh, so the flip chips and the preview follow the
 * copy and not the click. The text fields stand apart: _writeFields fills them and _refresh leaves
 * them alone. The preview waits for two independent answers, the measured size from the probes and
 * the picture decoded on a pool thread. Edits leave the page only when Apply hands a copy of
 * working_ to the callback.
 */
#include "ui/screens/image_editor/image_editor_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedLayout>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>

#include "models/crop_fields.h"
#include "models/image_edits.h"
#include "state/media_probes.h"
#include "ui/screens/image_editor/editor_preview_box.h"
#include "ui/screens/title_bar.h"
#include "ui/theme/material_icons.h"
#include "ui/widgets/circular_progress_indicator.h"
#include "ui/widgets/crop_overlay.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/form_controls.h"
#include "ui/widgets/info_row.h"
#include "ui/widgets/picture_decoder.h"
#include "ui/widgets/scrolling_column.h"
#include "ui/widgets/section_header.h"
#include "ui/widgets/ui_helpers.h"

namespace {

constexpr int contentWidth = 720;
constexpr int previewHeight = 320;

struct AspectChoice {
    const char* label;
    // Width ÷ height; empty for the choice that goes back to the whole picture.
    std::optional<double> ratio;
};

// The 16:9 ratio is divided in floating point, giving about 1.78; integer 16 / 9 would give 1, a
// square.
const std::array<AspectChoice, 4> aspectChoices = {{
    {"Free", std::nullopt},
    {"1:1", 1.0},
    {"16:9", 16.0 / 9.0},
    {"4:5", 0.8},
}};

}  // namespace

// The path and options are moved out of `opening`, so the body must use path_ and working_
// instead. fileCount is a plain int and is still read from `opening` further down.
ImageEditorScreen::ImageEditorScreen(Opening opening, MediaProbes& probes, MainWindow& window,
                                     std::function<void(const ImageOptions&)> apply,
                                     QWidget* parent)
    : QWidget(parent),
      path_(std::move(opening.path)),
      working_(std::move(opening.options)),
      probes_(probes),
      window_(window),
      apply_(std::move(apply)) {
    setObjectName(QStringLiteral("imageEditorScreen"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* titleBar = new TitleBar(tr("Crop & rotate"), this);
    QToolButton* back = Ui::named(Ui::iconButton(MaterialIcons::arrowBack, tr("Back"), false, this),
                                  QStringLiteral("editorBack"));
    connect(back, &QToolButton::clicked, this, [this] { window_.navigation().pop(); });
    titleBar->setLeading(back);
    reset_ = Ui::named(Ui::button(tr("Reset"), Ui::ButtonVariant::text, 0, this),
                       QStringLiteral("editorReset"));
    // _setOptions does not touch the text fields, so the restored full crop has to be written into
    // them separately.
    connect(reset_, &QPushButton::clicked, this, [this] {
        _setOptions(working_.copyWith({.rotationDegrees = 0,
                                       .flipHorizontal = false,
                                       .flipVertical = false,
                                       .crop = ImageCrop::full()}));
        _writeFields();
    });
    titleBar->addTrailing(reset_);
    page->addWidget(titleBar);

    // The preview: a spinner until the picture's size is known, then the picture in a box of
    // its shape with the crop on top.
    auto* preview = Ui::named(new QWidget(this), QStringLiteral("editorPreview"));
    preview->setFixedHeight(previewHeight);
    previewStack_ = new QStackedLayout(preview);
    auto* waiting = new QWidget(preview);
    auto* centre = new QVBoxLayout(waiting);
    centre->addWidget(new CircularProgressIndicator(40, 4, waiting), 0, Qt::AlignCenter);
    // Added first, so it has index 0: the page shown at the start, and the one _showAspect returns
    // to by that index.
    previewStack_->addWidget(waiting);
    // Starts with the crop alone; rotation and flips arrive through _refresh, the shape through
    // _showAspect and the picture from the decoding job. A crop changed in the box comes back as
    // CropSource::overlay, so the text fields follow it.
    box_ = new EditorPreviewBox(
        working_.crop, [this](const ImageCrop& crop) { _setCrop(crop, CropSource::overlay); },
        preview);
    previewStack_->addWidget(box_);
    auto* previewRow = new QHBoxLayout;
    previewRow->setContentsMargins(AppTheme::pagePadding, 8, AppTheme::pagePadding, 8);
    previewRow->addWidget(preview);
    page->addLayout(previewRow);

    auto* body = new ScrollingColumn(contentWidth, this);
    QVBoxLayout* column = body->column();
    QWidget* host = body->columnWidget();
    if (opening.fileCount > 1) {
        auto* note = Ui::named(
            new InfoRow(MaterialIcons::info,
                        tr("This is the first of %1 images. The crop is a proportion of each "
                           "picture, so it is applied to all of them — but images with a "
                           "different shape will crop a different part.")
                            .arg(opening.fileCount),
                        false, host),
            QStringLiteral("editorBatchNote"));
        column->addWidget(note);
    }

    column->addWidget(new SectionHeader(tr("Rotate & flip"), QString(), host));
    auto* turns = new FlowLayout(nullptr, 8);
    // The outer lambda may capture by reference because it is only called inside this constructor.
    // The click handler lives as long as the button, so it takes `degrees` by value.
    const auto addTurn = [&](const QString& text, char16_t glyph, const QString& name,
                             int degrees) {
        auto* button = Ui::named(Ui::button(text, Ui::ButtonVariant::outlined, glyph, host), name);
        connect(button, &QPushButton::clicked, this,
                [this, degrees] { _setOptions(working_.rotatedBy(degrees)); });
        turns->addWidget(button);
        return button;
    };
    addTurn(tr("Left"), MaterialIcons::rotateLeft, QStringLiteral("rotateLeft"), -90);
    addTurn(tr("Right"), MaterialIcons::rotateRight, QStringLiteral("rotateRight"), 90);
    // Created without text because its label depends on the rotation; _refresh sets it before the
    // constructor ends.
    halfTurn_ = addTurn(QString(), MaterialIcons::rotateRight, QStringLiteral("rotateHalf"), 180);
    mirror_ = Ui::named(new ChoiceChip(tr("Mirror"), MaterialIcons::flip, host),
                        QStringLiteral("mirrorChip"));
    upsideDown_ = Ui::named(new ChoiceChip(tr("Upside down"), MaterialIcons::swapVert, host),
                            QStringLiteral("upsideDownChip"));
    // The click flips the flag in working_, and _refresh then selects the chip from that flag, so
    // chip and options cannot drift apart.
    connect(mirror_, &ChoiceChip::clicked, this, [this] {
        _setOptions(working_.copyWith({.flipHorizontal = !working_.flipHorizontal}));
    });
    connect(upsideDown_, &ChoiceChip::clicked, this,
            [this] { _setOptions(working_.copyWith({.flipVertical = !working_.flipVertical})); });
    column->addLayout(turns);
    // The flips are toggles, not one-off turns: their own row keeps the two kinds of control
    // from reading as one uneven row of buttons.
    auto* flips = new FlowLayout(nullptr, 8);
    flips->addWidget(mirror_);
    flips->addWidget(upsideDown_);
    column->addLayout(flips);

    column->addWidget(
        new SectionHeader(tr("Crop"), tr("Drag the handles, or type exact percentages."), host));
    auto* chips = new FlowLayout(nullptr, 8);
    for (const AspectChoice& choice : aspectChoices) {
        // The label becomes part of the object name, for example "aspect 16:9", so changing a
        // label changes the name too.
        auto* chip = Ui::named(new ChoiceChip(QString::fromLatin1(choice.label), 0, host),
                               QStringLiteral("aspect %1").arg(QLatin1String(choice.label)));
        const std::optional<double> ratio = choice.ratio;
        // The picture's aspect is asked for at the click, since the rotation or the measurement
        // may have changed since the chip was built. "Free", or a picture not measured, gives the
        // full crop.
        connect(chip, &ChoiceChip::clicked, this, [this, ratio] {
            const std::optional<double> picture = pictureAspect();
            _setCrop(ratio && picture ? ImageEdits::centredWithAspect(*picture, *ratio)
                                      : ImageCrop::full(),
                     CropSource::other);
        });
        chips->addWidget(chip);
    }
    column->addLayout(chips);

    auto* fieldsRow = new QHBoxLayout;
    fieldsRow->setSpacing(12);
    const std::array<QString, 4> labels = {tr("Left %"), tr("Top %"), tr("Width %"),
                                           tr("Height %")};
    const std::array<QString, 4> names = {QStringLiteral("cropLeft"), QStringLiteral("cropTop"),
                                          QStringLiteral("cropWidth"),
                                          QStringLiteral("cropHeight")};
    // The index order left, top, width, height is shared by labels, names, _readFields and
    // _writeFields; reordering one means reordering them all.
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        auto* cell = new QVBoxLayout;
        cell->setSpacing(4);
        cell->addWidget(Ui::label(labels[i], TextStyle::labelMedium, true, host));
        auto* edit = Ui::named(new QLineEdit(host), names[i]);
        edit->setAccessibleName(labels[i]);
        // The pattern also accepts an empty text, so a field can be cleared before a new number is
        // typed.
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), edit));
        edit->setMaxLength(4);
        edit->setInputMethodHints(Qt::ImhDigitsOnly);
        auto* suffix = new QLabel(QStringLiteral("%"), edit);
        AppTheme::setTextStyle(suffix, TextStyle::bodyMedium, true);
        // The "%" label lies inside the edit, so the text keeps 20 pixels free on the right and
        // does not run under it.
        edit->setTextMargins(0, 0, 20, 0);
        auto* inner = new QHBoxLayout(edit);
        inner->setContentsMargins(0, 0, 12, 0);
        inner->addStretch(1);
        inner->addWidget(suffix);
        // textEdited fires for the user's typing but not for setText, so _writeFields does not
        // come back here as an edit.
        connect(edit, &QLineEdit::textEdited, this, &ImageEditorScreen::_readFields);
        cell->addWidget(edit);
        fieldsRow->addLayout(cell, 1);
        fields_[i] = edit;
    }
    column->addLayout(fieldsRow);
    column->addWidget(new InfoRow(
        MaterialIcons::info,
        tr("Rotation is applied before the crop, so the box measures the upright picture."), false,
        host));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* cancel = Ui::named(Ui::button(tr("Cancel"), Ui::ButtonVariant::outlined, 0, host),
                             QStringLiteral("editorCancel"));
    auto* applyButton =
        Ui::named(Ui::button(tr("Apply"), Ui::ButtonVariant::filled, MaterialIcons::check, host),
                  QStringLiteral("editorApply"));
    connect(cancel, &QPushButton::clicked, this, [this] { window_.navigation().pop(); });
    connect(applyButton, &QPushButton::clicked, this, [this] {
        // Both are copied to locals before the pop, so the call afterwards needs nothing from this
        // screen, which is by then off the stack and due for deletion. The callback therefore runs
        // with the page below already on top.
        const ImageOptions result = working_;
        const auto apply = apply_;
        window_.navigation().pop();  // deletes this screen
        if (apply) {
            apply(result);
        }
    });
    buttons->addWidget(cancel, 1);
    buttons->addWidget(applyButton, 1);
    column->addSpacing(8);
    column->addLayout(buttons);
    column->addStretch(1);
    page->addWidget(body, 1);

    // The signal carries the path that was measured; answers for other pictures are ignored.
    // Connected before the first _refresh, so an answer that comes later still replaces the
    // spinner.
    connect(&probes_, &MediaProbes::probed, this, [this](const QString& path) {
        if (path == path_) {
            _showAspect();
        }
    });

    // Decoded off the UI thread, small enough to turn at once on every edit.
    QPointer<ImageEditorScreen> self(this);
    (void)QtConcurrent::run(QThreadPool::globalInstance(), [self, path = path_] {
        // The limits are 1400 wide and 3 × 1400 = 4200 high, which leaves room for tall pictures.
        const QImage picture = PictureDecoder::fitted(path, decodeWidth, 3 * decodeWidth);
        QMetaObject::invokeMethod(
            qApp,
            [self, picture] {
                if (self) {
                    self->box_->setPicture(picture);
                }
            },
            Qt::QueuedConnection);
    });

    // Both need the widgets made above, so they come last. _writeFields shows the opening crop,
    // and _refresh brings everything else in line with working_.
    _writeFields();
    _refresh();
}

// Works from the current rotation, so the result changes with a quarter turn although the measured
// size does not. A 4000 × 3000 picture gives 1.33, and 0.75 once its axes are swapped.
std::optional<double> ImageEditorScreen::pictureAspect() const {
    // Two levels of optional: the outer one is empty while there is no answer, the inner one when
    // the answer holds no size.
    const MediaProbes::Answer<QSize> answer = probes_.imageDimensions(path_);
    if (!answer || !*answer) {
        return std::nullopt;
    }
    const QSize size = **answer;
    // Keeps a zero height out of the division and a zero aspect out of the 1.0 / aspect below.
    if (size.width() <= 0 || size.height() <= 0) {
        return std::nullopt;
    }
    const double aspect = double(size.width()) / size.height();
    return ImageEdits::swapsAxes(working_.rotationDegrees) ? 1.0 / aspect : aspect;
}

// Replaces the whole working copy and updates the preview and controls, but not the text fields; a
// caller that changes the crop this way must also call _writeFields, as Reset does.
void ImageEditorScreen::_setOptions(const ImageOptions& options) {
    working_ = options;
    box_->setCrop(working_.crop);
    _refresh();
}

// The common path for crops from the overlay, the fields and the aspect chips. The crop is
// normalized before it is stored, and the box is given the stored value, so preview and result
// agree even when the input was out of shape.
void ImageEditorScreen::_setCrop(const ImageCrop& crop, CropSource source) {
    working_ = working_.copyWith({.crop = crop.normalized()});
    box_->setCrop(working_.crop);
    // Typed text stays as typed; a crop from anywhere else shows in the fields.
    if (source != CropSource::fields) {
        _writeFields();
    }
    _refresh();
}

// Editing one field reads all four, since a crop is only complete with its position and its size.
// The source `fields` keeps _setCrop from rewriting the text under the cursor.
void ImageEditorScreen::_readFields() {
    const CropFields typed{fields_[0]->text(), fields_[1]->text(), fields_[2]->text(),
                           fields_[3]->text()};
    _setCrop(typed.toCrop(), CropSource::fields);
}

// Shows the stored, normalized crop, so it replaces whatever was typed before.
void ImageEditorScreen::_writeFields() {
    const CropFields shown = CropFields::fromCrop(working_.crop);
    const std::array<QString, 4> texts = {shown.left, shown.top, shown.width, shown.height};
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        fields_[i]->setText(texts[i]);
    }
}

// Chooses between spinner and picture each time, so the spinner also returns if the size is no
// longer known. It depends on the size alone: the box can appear before the decoded picture has
// reached it.
void ImageEditorScreen::_showAspect() {
    const std::optional<double> aspect = pictureAspect();
    if (aspect && *aspect > 0) {
        box_->setAspect(*aspect);
        previewStack_->setCurrentWidget(box_);
    } else {
        previewStack_->setCurrentIndex(0);
    }
}

// Brings the controls and the preview in line with working_. It changes no options and can be
// called at any time after construction.
void ImageEditorScreen::_refresh() {
    reset_->setEnabled(working_.hasEdits());
    halfTurn_->setText(working_.rotationDegrees == 180 ? tr("180°") : tr("Flip 180°"));
    mirror_->setSelected(working_.flipHorizontal);
    upsideDown_->setSelected(working_.flipVertical);
    box_->setEdits(working_.rotationDegrees, working_.flipHorizontal, working_.flipVertical);
    // Needed after every edit, not just after a probe: a quarter turn swaps the axes and with them
    // the shape of the box.
    _showAspect();
}
