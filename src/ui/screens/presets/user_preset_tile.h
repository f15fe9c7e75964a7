#pragma once

#include "models/conversion_preset.h"
#include "ui/widgets/card.h"

class ListRow;
class QToolButton;

// One of the user's presets in the manager: its name and description, and a menu with
// "Rename" and "Delete". The tile itself does nothing when clicked.
class UserPresetTile : public Card {
    Q_OBJECT

public:
    explicit UserPresetTile(const ConversionPreset& preset, QWidget* parent = nullptr);

    void setPreset(const ConversionPreset& preset);
    const ConversionPreset& preset() const { return preset_; }

    QString name() const;
    QString description() const;
    QToolButton* menuButton() const { return menuButton_; }

    // Opens the actions menu under its button.
    void openMenu();

Q_SIGNALS:
    void renameRequested(const ConversionPreset& preset);
    void deleteRequested(const ConversionPreset& preset);

private:
    ConversionPreset preset_;
    ListRow* row_;
    QToolButton* menuButton_;
};
