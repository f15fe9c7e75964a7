#pragma once

#include <QMultiHash>

#include "models/conversion_preset.h"
#include "ui/screens/scrolling_page.h"

class Card;
class MainWindow;
class PresetNotifier;
class QToolButton;
class SectionHeader;
class UserPresetTile;

// The user's own presets, to rename or delete one by one or all at once, and the built-in
// presets of each kind for reference. Follows the preset list live.
class PresetManagerScreen : public ScrollingPage {
    Q_OBJECT

public:
    PresetManagerScreen(PresetNotifier& presets, MainWindow& window, QWidget* parent = nullptr);

    // The tiles of the user's presets, in list order.
    QList<UserPresetTile*> userTiles() const;

private:
    void _refresh();
    QWidget* _builtInPresets();
    void _rename(const ConversionPreset& preset);
    void _delete(const ConversionPreset& preset);
    void _deleteAll();

    PresetNotifier& presets_;
    MainWindow& window_;
    QToolButton* deleteAll_;
    SectionHeader* header_;
    Card* emptyHint_;
    QWidget* tiles_;
    // Kept by preset id (a store edited by hand may repeat one).
    QMultiHash<QString, UserPresetTile*> tileById_;
};
