#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "models/conversion_preset.h"

class PresetNotifier;
class QHBoxLayout;
class SectionHeader;
class ChoiceChip;

// One-tap presets for the draft's family: a "Presets" header with "Save", then a scrolling
// row of chips (built-in ones with a sparkle, the user's own with a person) and "More", which
// lists them all in a bottom sheet. Rebuilt whenever the user's presets change.
class PresetChips : public QWidget {
    Q_OBJECT

public:
    PresetChips(PresetNotifier& presets, QWidget* parent = nullptr);

    // None hides the block.
    void setFamily(std::optional<MediaKind> family);

    // Opens the all-presets sheet over `window`.
    void openSheet();

    const std::vector<ConversionPreset>& shown() const { return shown_; }

Q_SIGNALS:
    void applyRequested(const ConversionPreset& preset);
    void saveRequested();

private:
    void _rebuild();

    PresetNotifier& presets_;
    std::optional<MediaKind> family_;
    std::vector<ConversionPreset> shown_;
    QHBoxLayout* row_;
    QList<QWidget*> chips_;
};

// Asks for a preset's name in a dialog titled "Save as preset", the field pre-filled with the
// suggestion; `done` receives the trimmed name, or none when cancelled or dismissed.
void promptForPresetName(QWidget* parent, const QString& suggestion,
                         std::function<void(std::optional<QString>)> done);
