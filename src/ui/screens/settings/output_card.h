#pragma once

#include <array>

#include "models/output_location.h"
#include "ui/widgets/card.h"

class FileService;
class RadioRow;
class SettingsNotifier;
class SwitchRow;

// Where outputs go (next to the original, the Ferrowick folder, or a folder the user picks)
// and what happens around a conversion: opening the result, confirming large batches and
// haptic feedback.
class OutputCard : public Card {
    Q_OBJECT

public:
    OutputCard(SettingsNotifier& settings, const FileService& files, QWidget* parent = nullptr);

    void refresh();

    RadioRow* locationRow(OutputLocation location) const;

    // A custom folder's path is shortened in the middle to this many characters.
    static constexpr int shownPathLength = 48;

    static QString label(OutputLocation location);

private:
    void _choose(OutputLocation location);

    SettingsNotifier& settings_;
    const FileService& files_;
    std::array<RadioRow*, 3> locations_{};
    SwitchRow* autoOpen_;
    SwitchRow* confirmLarge_;
    SwitchRow* haptics_;
};
