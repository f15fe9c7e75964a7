/*
 * Offers presets as a strip of chips and as a full list in a bottom sheet, and asks for a preset
 * name in a dialog. setFamily() and the notifier's changed signal both lead to _rebuild(), which
 * replaces the chips for the current family. The widget applies and saves nothing itself: a chip
 * or sheet row emits applyRequested() with the preset, and the header button emits
 * saveRequested(). promptForPresetName() stands apart from the widget and answers through a
 * callback.
 */
#include "ui/widgets/preset_chips.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "state/preset_notifier.h"
#include "ui/theme/material_icons.h"
#include "ui/widgets/bottom_sheet.h"
#include "ui/widgets/form_controls.h"
#include "ui/widgets/format_pill.h"
#include "ui/widgets/glyph_icon.h"
#include "ui/widgets/section_header.h"
#include "ui/widgets/ui_helpers.h"

namespace {

// One row of the all-presets sheet.
class PresetRow : public QWidget {
public:
    PresetRow(const ConversionPreset& preset, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("presetRow"));
        setAccessibleName(preset.name);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the row when the pointer enters or leaves, which paintEvent() relies on
        // for its underMouse() tint.
        setAttribute(Qt::WA_Hover);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(24, 10, 24, 10);
        row->setSpacing(16);
        row->addWidget(
            new GlyphIcon(preset.builtIn ? MaterialIcons::autoAwesome : MaterialIcons::person, 22,
                          ColorRole::primary, this));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(Ui::label(preset.name, TextStyle::bodyLarge, false, this));
        QLabel* description = Ui::label(preset.description(), TextStyle::bodySmall, true, this);
        description->setWordWrap(true);
        texts->addWidget(description);
        row->addLayout(texts, 1);
        if (!preset.builtIn) {
            row->addWidget(
                new FormatPill(tr("CUSTOM"), AppTheme::current().primary, 0, true, this));
        }
    }

    // Called on mouse release; a row left without a callback ignores the tap.
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent*) override {
        if (onTap) {
            onTap();
        }
    }
    void paintEvent(QPaintEvent*) override {
        if (underMouse()) {
            QPainter painter(this);
            painter.fillRect(rect(), withAlpha(AppTheme::current().onSurface, 0.06));
        }
    }
};

}  // namespace

PresetChips::PresetChips(PresetNotifier& presets, QWidget* parent)
    : QWidget(parent), presets_(presets) {
    setObjectName(QStringLiteral("presetChips"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* header = new SectionHeader(
        tr("Presets"), tr("One tap for a common job. Everything stays adjustable."), this);
    QPushButton* save = Ui::named(header->setAction(tr("Save"), MaterialIcons::bookmarkAdd),
                                  QStringLiteral("savePreset"));
    connect(save, &QPushButton::clicked, this, &PresetChips::saveRequested);
    column->addWidget(header);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("presetRow"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the strip grow to the viewport's width, so its trailing stretch keeps a short row of
    // chips to the left.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A fixed height keeps the content below from jumping when the horizontal scroll bar comes or
    // goes.
    scroll->setFixedHeight(40 + 14);
    auto* strip = new QWidget(scroll);
    strip->setObjectName(QStringLiteral("scrollContent"));
    row_ = new QHBoxLayout(strip);
    row_->setContentsMargins(0, 2, 0, 2);
    row_->setSpacing(8);
    // This stretch stays the last item: _rebuild() inserts the chips by index in front of it.
    row_->addStretch(1);
    scroll->setWidget(strip);
    scroll->viewport()->setAutoFillBackground(false);
    // setWidget() switches the strip's background filling on, so switching it off has to come
    // after that call.
    strip->setAutoFillBackground(false);
    column->addWidget(scroll);

    connect(&presets_, &PresetNotifier::changed, this, &PresetChips::_rebuild);
    // Hidden until setFamily() supplies a family, since _rebuild() sets the visibility.
    hide();
}

void PresetChips::setFamily(std::optional<MediaKind> family) {
    // The same family needs no rebuild once chips exist, because preset changes arrive through the
    // notifier. The check on chips_ lets the first call through.
    if (family_ == family && !chips_.isEmpty()) {
        return;
    }
    family_ = family;
    _rebuild();
}

void PresetChips::_rebuild() {
    setVisible(family_.has_value());
    for (QWidget* chip : chips_) {
        row_->removeWidget(chip);
        // Deletion is deferred because a rebuild can be set off by a chip's own click, when
        // applying a preset makes the notifier signal a change. Deleting the chip at once would
        // destroy it while its signal is still being delivered.
        chip->deleteLater();
    }
    chips_.clear();
    shown_.clear();
    // Without a family the old chips and shown_ are already cleared, so shown() returns an empty
    // list while the block is hidden.
    if (!family_) {
        return;
    }
    shown_ = presets_.presetsForFamily(family_);
    int position = 0;
    for (const ConversionPreset& preset : shown_) {
        auto* chip = new ChoiceChip(
            preset.name, preset.builtIn ? MaterialIcons::autoAwesome : MaterialIcons::person, this);
        chip->setObjectName(QStringLiteral("preset-") + preset.id);
        chip->setToolTip(preset.description());
        // The preset is captured by value, so the click does not depend on shown_, which the next
        // rebuild clears.
        connect(chip, &ChoiceChip::clicked, this,
                [this, preset] { Q_EMIT applyRequested(preset); });
        // Counting up from 0 keeps the presets' order and leaves the stretch at the end: three
        // presets take places 0 to 2, "More" takes 3 and the stretch moves to 4.
        row_->insertWidget(position++, chip);
        chips_.append(chip);
    }
    auto* more = Ui::named(new ChoiceChip(tr("More"), MaterialIcons::moreHoriz, this),
                           QStringLiteral("morePresets"));
    connect(more, &ChoiceChip::clicked, this, &PresetChips::openSheet);
    row_->insertWidget(position, more);
    // "More" joins chips_ so the next rebuild removes it too. It is not in shown_, so chips_ is
    // one longer than shown_ here.
    chips_.append(more);
}

void PresetChips::openSheet() {
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("allPresets"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget* sheetWindow = window();
    // The sheet shows the presets of the moment it opened.
    for (const ConversionPreset& preset : presets_.presetsForFamily(family_)) {
        auto* row = new PresetRow(preset, list);
        row->onTap = [this, preset, sheetWindow] {
            // The sheet is looked up at tap time because it does not exist yet while the rows are
            // built. It is dismissed before the signal goes out, so whatever the receiver does
            // comes after that call.
            if (BottomSheet* open = BottomSheet::openOn(sheetWindow)) {
                open->dismiss();
            }
            Q_EMIT applyRequested(preset);
        };
        column->addWidget(row);
    }
    BottomSheet::open(sheetWindow, list);
}

// Returns while the dialog is still open, so the answer arrives only through `done`, which must
// hold a callable.
void promptForPresetName(QWidget* parent, const QString& suggestion,
                         std::function<void(std::optional<QString>)> done) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("presetNamePrompt"));
    dialog->setWindowTitle(QObject::tr("Save as preset"));
    dialog->setWindowModality(Qt::WindowModal);
    // Nobody keeps a pointer to the dialog, so it deletes itself after closing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setMinimumWidth(420);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(14);
    column->addWidget(
        Ui::label(QObject::tr("Save as preset"), TextStyle::headlineSmall, false, dialog));
    column->addWidget(fieldLabel(QObject::tr("Preset name"), dialog));
    auto* field = Ui::named(new QLineEdit(suggestion, dialog), QStringLiteral("presetName"));
    field->setAccessibleName(QObject::tr("Preset name"));
    field->selectAll();
    column->addWidget(field);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* cancel =
        Ui::named(Ui::button(QObject::tr("Cancel"), Ui::ButtonVariant::text, 0, dialog),
                  QStringLiteral("promptCancel"));
    QPushButton* save =
        Ui::named(Ui::button(QObject::tr("Save"), Ui::ButtonVariant::filled, 0, dialog),
                  QStringLiteral("promptSave"));
    save->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    column->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(save, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(field, &QLineEdit::returnPressed, dialog, &QDialog::accept);
    // finished() covers every way out: the buttons, Enter, Escape and the window's close button.
    // It is emitted before the dialog is deleted, so `field` is still valid here.
    QObject::connect(
        dialog, &QDialog::finished, dialog, [dialog, field, done = std::move(done)](int result) {
            Q_UNUSED(dialog);
            // Accepting a blank field yields an empty string, not none, so callers must check for
            // an empty name themselves.
            done(result == QDialog::Accepted ? std::optional<QString>(field->text().trimmed())
                                             : std::nullopt);
        });
    dialog->open();
    field->setFocus();
}
