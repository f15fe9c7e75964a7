/*
 * Presents one preset as a row in a card and turns the choices in its menu into signals. The tile
 * keeps its own copy of the preset, and the row's texts are filled from it on construction and
 * again in setPreset(). Choosing a menu action emits renameRequested or deleteRequested with that
 * preset; the tile itself changes nothing.
 */
#include "ui/screens/presets/user_preset_tile.h"

#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/theme/material_icons.h"
#include "ui/widgets/glyph_icon.h"
#include "ui/widgets/list_row.h"
#include "ui/widgets/ui_helpers.h"

UserPresetTile::UserPresetTile(const ConversionPreset& preset, QWidget* parent)
    : Card(Tone::low, parent), preset_(preset) {
    setObjectName(QStringLiteral("userPresetTile"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    row_ = new ListRow(new GlyphIcon(MaterialIcons::person, 24, ColorRole::primary), preset.name,
                       preset.description(), this);
    row_->setPadding(16, 10);
    menuButton_ =
        Ui::named(Ui::iconButton(MaterialIcons::moreVert, tr("Preset actions"), false, this),
                  QStringLiteral("presetActions"));
    connect(menuButton_, &QToolButton::clicked, this, &UserPresetTile::openMenu);
    row_->setTrailing(menuButton_);
    column->addWidget(row_);
    setAccessibleName(preset.name);
}

// Updates the tile in place, so its row, button and connections survive. The stored preset and the
// visible texts must change together, or the menu would act on a preset other than the one shown.
void UserPresetTile::setPreset(const ConversionPreset& preset) {
    preset_ = preset;
    row_->titleLabel()->setText(preset.name);
    row_->setSubtitle(preset.description());
    setAccessibleName(preset.name);
}

// Read back from the row, so it reports what is displayed.
QString UserPresetTile::name() const {
    return row_->title();
}

QString UserPresetTile::description() const {
    return row_->subtitle();
}

void UserPresetTile::openMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("presetMenu"));
    // Each opening builds a new menu; without this, closed ones would pile up as children until
    // the tile goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The preset of the moment the menu opened: a rename elsewhere must not redirect it.
    const ConversionPreset preset = preset_;
    connect(menu->addAction(tr("Rename")), &QAction::triggered, this,
            [this, preset] { Q_EMIT renameRequested(preset); });
    connect(menu->addAction(tr("Delete")), &QAction::triggered, this,
            [this, preset] { Q_EMIT deleteRequested(preset); });
    // popup(), not exec(): the menu answers through its actions, without a nested loop.
    menu->popup(menuButton_->mapToGlobal(QPoint(0, menuButton_->height())));
}
