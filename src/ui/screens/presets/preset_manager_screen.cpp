/*
 * Shows the user's own presets as editable tiles, followed by the built-in ones as plain rows. The
 * built-in part is built once in the constructor, while the user part is rebuilt by _refresh()
 * whenever the notifier reports a change. Rename and delete first open a dialog on the window and
 * then call the notifier; they never touch the tiles themselves. The tiles are held by preset id
 * in tileById_ and in display order in the layout, and _refresh() keeps the two in step.
 */
#include "ui/screens/presets/preset_manager_screen.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "state/preset_notifier.h"
#include "ui/screens/main_window.h"
#include "ui/screens/presets/user_preset_tile.h"
#include "ui/screens/title_bar.h"
#include "ui/theme/material_icons.h"
#include "ui/widgets/card.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/glyph_icon.h"
#include "ui/widgets/list_row.h"
#include "ui/widgets/preset_name_prompt.h"
#include "ui/widgets/section_header.h"
#include "ui/widgets/section_label.h"
#include "ui/widgets/ui_helpers.h"

namespace {

// A free function has no tr() of its own, so the text is translated in the context of QObject. The
// card is created once, and _refresh() shows it only while there are no user presets.
Card* emptyHint(QWidget* parent) {
    auto* hint =
        Ui::named(new Card(Card::Tone::highest, parent), QStringLiteral("presetsEmptyHint"));
    hint->setRadius(12);
    auto* column = new QVBoxLayout(hint);
    column->setContentsMargins(16, 14, 16, 14);
    QLabel* text = Ui::named(
        Ui::label(QObject::tr("Set up a conversion on the home screen and choose Save next to the "
                              "preset row to keep the settings for next time."),
                  TextStyle::bodySmall, true, hint),
        QStringLiteral("emptyHintText"));
    text->setWordWrap(true);
    column->addWidget(text);
    return hint;
}

// A built-in preset for reference: it cannot be changed, and clicking it does nothing.
ListRow* builtInRow(const ConversionPreset& preset, QWidget* parent) {
    auto* row =
        Ui::named(new ListRow(new GlyphIcon(MaterialIcons::autoAwesome, 20, ColorRole::primary),
                              preset.name, preset.description(), parent),
                  QStringLiteral("builtInPreset"));
    row->setPadding(16, 8);
    AppTheme::setTextStyle(row->titleLabel(), TextStyle::bodyMedium);
    return row;
}

}  // namespace

// Keeps references to the notifier and the window, so both must outlive the screen. The tiles
// container starts empty, and the _refresh() at the end fills it for the presets that already
// exist.
PresetManagerScreen::PresetManagerScreen(PresetNotifier& presets, MainWindow& window,
                                         QWidget* parent)
    : ScrollingPage(tr("Presets"), window.navigation(), parent),
      presets_(presets),
      window_(window) {
    setObjectName(QStringLiteral("presetManagerScreen"));
    deleteAll_ =
        Ui::named(Ui::iconButton(MaterialIcons::deleteSweep, tr("Delete all of mine"), false, this),
                  QStringLiteral("deleteAllPresets"));
    connect(deleteAll_, &QToolButton::clicked, this, &PresetManagerScreen::_deleteAll);
    titleBar()->addTrailing(deleteAll_);

    header_ = Ui::named(new SectionHeader(tr("Your presets"), QString(), this),
                        QStringLiteral("userPresetsHeader"));
    column()->addWidget(header_);
    emptyHint_ = emptyHint(this);
    column()->addWidget(emptyHint_);
    tiles_ = new QWidget(this);
    auto* tiles = new QVBoxLayout(tiles_);
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(8);
    column()->addWidget(tiles_);

    column()->addSpacing(16);
    column()->addWidget(Ui::named(new SectionHeader(tr("Built-in presets"), QString(), this),
                                  QStringLiteral("builtInHeader")));
    column()->addWidget(_builtInPresets());
    column()->addStretch(1);

    connect(&presets_, &PresetNotifier::changed, this, &PresetManagerScreen::_refresh);
    _refresh();
}

// Makes one label and one card for each media kind that has built-in presets. Kinds without any
// are skipped before the label is added, so no heading stands over an empty card.
QWidget* PresetManagerScreen::_builtInPresets() {
    auto* groups = Ui::named(new QWidget(this), QStringLiteral("builtInPresets"));
    auto* column = new QVBoxLayout(groups);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const MediaKind kind : allMediaKinds) {
        const std::vector<ConversionPreset> builtIns = BuiltInPresets::forFamily(kind);
        if (builtIns.empty()) {
            continue;
        }
        // The additional gap separates a group from the one before it; the first group has nothing
        // above it in this column and gets none.
        if (column->count() > 0) {
            column->addSpacing(8);
        }
        column->addWidget(new SectionLabel(label(kind), groups));
        auto* card =
            Ui::named(new Card(Card::Tone::low, groups), QStringLiteral("builtIn-") + name(kind));
        auto* rows = new QVBoxLayout(card);
        rows->setContentsMargins(0, 4, 0, 4);
        rows->setSpacing(0);
        for (const ConversionPreset& preset : builtIns) {
            rows->addWidget(builtInRow(preset, card));
        }
        column->addWidget(card);
    }
    return groups;
}

// Reads the tiles from the layout, because the hash has no useful order. Items that are not preset
// tiles are passed over by the cast.
QList<UserPresetTile*> PresetManagerScreen::userTiles() const {
    QList<UserPresetTile*> tiles;
    auto* layout = static_cast<QVBoxLayout*>(tiles_->layout());
    for (int i = 0; i < layout->count(); ++i) {
        if (auto* tile = qobject_cast<UserPresetTile*>(layout->itemAt(i)->widget())) {
            tiles.append(tile);
        }
    }
    return tiles;
}

// Reuses the tile of each preset that is still listed, creates tiles for new ones and drops the
// rest. Going from A, B, C to A, C, the first step puts A at 0, the second moves C to 1, and B is
// left in tileById_ and removed.
void PresetManagerScreen::_refresh() {
    const std::vector<ConversionPreset>& presets = presets_.userPresets();
    const int count = int(presets.size());
    deleteAll_->setVisible(count > 0);
    header_->setSubtitle(count == 0 ? tr("Nothing saved yet.")
                                    : tr("%1 saved on this device.").arg(count));
    emptyHint_->setVisible(count == 0);

    // Tiles are kept by preset, so a rename or a removal elsewhere in the list leaves the
    // focus where it was.
    auto* layout = static_cast<QVBoxLayout*>(tiles_->layout());
    // A multi-hash keeps every tile even if two presets share an id; in a plain hash the second
    // would replace the first, and that tile could no longer be found for removal.
    QMultiHash<QString, UserPresetTile*> kept;
    for (int i = 0; i < count; ++i) {
        const ConversionPreset& preset = presets[std::size_t(i)];
        UserPresetTile* tile = nullptr;
        if (auto found = tileById_.find(preset.id); found != tileById_.end()) {
            tile = *found;
            // Taking the entry out marks the tile as used: a second preset with the same id cannot
            // claim it again, and whatever remains after the loop has no preset any more.
            tileById_.erase(found);
            tile->setPreset(preset);
            // The tile leaves its old place before it is inserted at i, otherwise the layout would
            // hold it twice. After each step the first i + 1 places are final.
            layout->removeWidget(tile);
        } else {
            tile = new UserPresetTile(preset, tiles_);
            // Signals are connected only on creation. A reused tile still has its connections, and
            // connecting again would open two dialogs for one click.
            connect(tile, &UserPresetTile::renameRequested, this, &PresetManagerScreen::_rename);
            connect(tile, &UserPresetTile::deleteRequested, this, &PresetManagerScreen::_delete);
        }
        layout->insertWidget(i, tile);
        kept.insert(preset.id, tile);
    }
    for (UserPresetTile* gone : std::as_const(tileById_)) {
        // Deletion is deferred, so the tile must leave the layout now or userTiles() would still
        // return it.
        layout->removeWidget(gone);
        gone->deleteLater();
    }
    tileById_ = kept;
    tiles_->setVisible(count > 0);
}

// Copies the id because the answer comes through a callback, when the preset reference may no
// longer be valid. The guarded pointer covers a screen that was closed meanwhile.
void PresetManagerScreen::_rename(const ConversionPreset& preset) {
    QPointer<PresetManagerScreen> self(this);
    const QString id = preset.id;
    PresetNamePrompt::ask(&window_, tr("Rename preset"), preset.name, tr("Rename"),
                          [self, id](std::optional<QString> name) {
                              // A missing or empty name changes nothing, so a preset cannot lose
                              // its name here.
                              if (self && name && !name->isEmpty()) {
                                  self->presets_.rename(id, *name);
                              }
                          });
}

// Removes by id and not by position, so the right preset goes even if the list changed while the
// question was open. The tile disappears with the _refresh() that follows the notifier's change.
void PresetManagerScreen::_delete(const ConversionPreset& preset) {
    QPointer<PresetManagerScreen> self(this);
    const QString id = preset.id;
    ConfirmDialog::ask(&window_, tr("Delete \"%1\"?").arg(preset.name),
                       tr("Only the preset is removed. Converted files are untouched."),
                       tr("Cancel"), tr("Delete"), [self, id](bool yes) {
                           if (yes && self) {
                               self->presets_.remove(id);
                           }
                       });
}

// The button is hidden when there are no presets, and the check here also keeps any other call
// from asking about 0 of them. The number in the question is the count at the time of the click.
void PresetManagerScreen::_deleteAll() {
    const auto count = presets_.userPresets().size();
    if (count == 0) {
        return;
    }
    QPointer<PresetManagerScreen> self(this);
    ConfirmDialog::ask(&window_, tr("Delete all %1 presets?").arg(count),
                       tr("The built-in presets stay. Only your own are removed."), tr("Cancel"),
                       tr("Delete all"), [self](bool yes) {
                           if (yes && self) {
                               self->presets_.clear();
                           }
                       });
}
