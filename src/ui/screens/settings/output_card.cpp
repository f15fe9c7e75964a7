/*
 * Shows the output location as a group of radio rows, with three switches for related preferences
 * below. Taps and toggles write to the settings object, and refresh copies its current state back
 * into the rows, so the settings remain the one source of what is selected. Choosing a custom
 * folder takes a detour through the folder picker, and the setting is written only when a folder
 * comes back. The owner calls refresh after a change in the settings.
 */
#include "ui/screens/settings/output_card.h"

#include <QVBoxLayout>

#include "services/desktop/file_service.h"
#include "state/settings_notifier.h"
#include "ui/widgets/form_controls.h"
#include "ui/widgets/radio_row.h"
#include "ui/widgets/ui_helpers.h"
#include "utils/helpers.h"

namespace {

SwitchRow* switchRow(const QString& title, const QString& subtitle, const QString& name,
                     QWidget* parent) {
    auto* row = Ui::named(new SwitchRow(title, subtitle, parent), name);
    row->setContentsMargins(16, 8, 16, 8);
    return row;
}

}  // namespace

// The switch has no default branch, which lets a compiler warn when a new location has no label.
// The return after it covers a value outside the enumeration, which gets an empty string.
QString OutputCard::label(OutputLocation location) {
    switch (location) {
        case OutputLocation::alongsideSource:
            return tr("Next to the original file");
        case OutputLocation::appFolder:
            return tr("Ferrowick folder");
        case OutputLocation::custom:
            return tr("Choose a folder...");
    }
    return {};
}

OutputCard::OutputCard(SettingsNotifier& settings, const FileService& files, QWidget* parent)
    : Card(Tone::low, parent), settings_(settings), files_(files) {
    setObjectName(QStringLiteral("outputCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(0);
    for (const OutputLocation location : allOutputLocations) {
        auto* row = Ui::named(new RadioRow(label(location), this),
                              QStringLiteral("location-") + name(location));
        connect(row, &RadioRow::clicked, this, [this, location] { _choose(location); });
        // The location's numeric value is its place in the array, so the values must run from 0 to
        // 2. A fourth location needs a larger array, or at() throws here. locationRow finds the
        // row by the same rule.
        locations_.at(std::size_t(location)) = row;
        column->addWidget(row);
    }
    column->addWidget(Ui::divider(this));
    autoOpen_ = switchRow(tr("Open after converting"),
                          tr("Opens the file once a single-file conversion finishes."),
                          QStringLiteral("autoOpenSwitch"), this);
    connect(autoOpen_, &SwitchRow::toggled, this, [this](bool on) { settings_.setAutoOpen(on); });
    column->addWidget(autoOpen_);
    column->addWidget(Ui::divider(this));
    confirmLarge_ = switchRow(tr("Confirm large batches"),
                              tr("Ask before converting more than five files at once."),
                              QStringLiteral("confirmLargeSwitch"), this);
    connect(confirmLarge_, &SwitchRow::toggled, this,
            [this](bool on) { settings_.setConfirmLargeBatches(on); });
    column->addWidget(confirmLarge_);
    column->addWidget(Ui::divider(this));
    haptics_ = switchRow(tr("Haptic feedback"), tr("Vibrate on taps and when a batch finishes."),
                         QStringLiteral("hapticsSwitch"), this);
    connect(haptics_, &SwitchRow::toggled, this, [this](bool on) { settings_.setHaptics(on); });
    column->addWidget(haptics_);
    // The rows and switches are created without a state of their own. This first call fills them
    // in and needs all of them to exist.
    refresh();
}

// The row stays owned by the card. A value outside the array makes at() throw rather than return
// null.
RadioRow* OutputCard::locationRow(OutputLocation location) const {
    return locations_.at(std::size_t(location));
}

// Writes the setting and leaves the rows alone; which one is marked is decided in refresh from the
// stored location. The picker opens only for the custom row.
void OutputCard::_choose(OutputLocation location) {
    if (location != OutputLocation::custom) {
        // The folder chosen before stays stored and shows again under "Choose a folder...".
        settings_.setOutputLocation(location);
        return;
    }
    // Choosing the custom row again picks another folder: it is the only way to change it.
    // A cancelled pick changes nothing, so the earlier choice stays selected.
    if (const std::optional<QString> folder = files_.pickDirectory()) {
        settings_.setOutputLocation(OutputLocation::custom, *folder);
    }
}

void OutputCard::refresh() {
    const AppSettings& settings = settings_.current();
    // Every row is set from the same stored value in one pass, so the old mark goes when the new
    // one appears. Nothing else in this card keeps the rows exclusive.
    for (const OutputLocation location : allOutputLocations) {
        locationRow(location)->setChecked(settings.outputLocation == location);
    }
    // The stored folder is shown whichever location is selected, so the user can see what the
    // custom row last held. With no folder stored the subtitle is cleared, which also removes an
    // old path after a reset.
    locationRow(OutputLocation::custom)
        ->setSubtitle(
            settings.customOutputDirectory
                ? Helpers::truncateMiddle(*settings.customOutputDirectory, shownPathLength)
                : QString());
    autoOpen_->setChecked(settings.autoOpenAfterConvert);
    confirmLarge_->setChecked(settings.confirmLargeBatches);
    haptics_->setChecked(settings.hapticsEnabled);
}
