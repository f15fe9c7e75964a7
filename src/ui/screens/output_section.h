/*
 * Declares a section that reads its state from notifiers owned elsewhere and reports through
 * signals what it cannot do itself, saving a preset and opening the editor.
 */
#pragma once

#include <QWidget>

#include "models/conversion_draft.h"

class AvailabilityNotifier;
class Card;
class DraftNotifier;
class FormatDetail;
class FormatSelector;
class MediaProbes;
class PresetChips;
class PresetNotifier;
class QLabel;
class QPushButton;
class QualityControls;
class SettingsNotifier;

// The home screen's choice of output: the format grid with availability, the detail line, the
// preset chips, and the options summary with its panel of controls.
class OutputSection : public QWidget {
    Q_OBJECT

public:
    // Held as references, so everything named here must outlive the section.
    struct Dependencies {
        DraftNotifier& draft;
        AvailabilityNotifier& availability;
        PresetNotifier& presets;
        SettingsNotifier& settings;
        MediaProbes& probes;
    };

    explicit OutputSection(Dependencies dependencies, QWidget* parent = nullptr);

    // Redraws every part from the current state; call it after the draft or the availability has
    // changed.
    void refresh();
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);

    FormatSelector* formatSelector() const { return selector_; }
    PresetChips* presetChips() const { return presets_; }
    QualityControls* controls() const { return controls_; }

Q_SIGNALS:
    void saveRequested();
    void openEditorRequested();

private:
    void _showSummary(const QString& summary);

    Dependencies deps_;
    // Survives a change of format, so an open panel stays open for the next one.
    bool expanded_ = false;
    FormatSelector* selector_;
    FormatDetail* detail_;
    PresetChips* presets_;
    QPushButton* toggle_;
    // Owned by the settings heading, whose subtitle label it is.
    QLabel* summary_;
    Card* controlsCard_;
    QualityControls* controls_;
};
