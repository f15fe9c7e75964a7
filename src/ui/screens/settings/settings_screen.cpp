/*
 * Assembles the settings page from titled sections and keeps it in step with the stored settings.
 * Some sections are cards with their own handlers, others are built here from rows and switches.
 * Controls write to the settings object, whose changed signal brings control back to _refresh,
 * which updates this screen's own controls and the cards that show settings. Preset changes take a
 * separate path that only rewrites the preset count. Sending mail runs on a pool thread, and the
 * reset waits for an answer from a dialog, so both have to cope with the screen closing in the
 * meantime.
 */
#include "ui/screens/settings/settings_screen.h"

#include <QPointer>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtConcurrent>

#include "state/service_registry.h"
#include "ui/screens/main_window.h"
#include "ui/screens/presets/preset_manager_screen.h"
#include "ui/screens/settings/conversion_defaults_card.h"
#include "ui/screens/settings/output_card.h"
#include "ui/screens/settings/recognition_languages_card.h"
#include "ui/screens/settings/storage_card.h"
#include "ui/theme/material_icons.h"
#include "ui/widgets/card.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/form_controls.h"
#include "ui/widgets/glyph_icon.h"
#include "ui/widgets/list_row.h"
#include "ui/widgets/section_label.h"
#include "ui/widgets/ui_helpers.h"
#include "utils/helpers.h"

namespace {

// A card holding rows one under the other, separated by dividers.
Card* rowsCard(const QString& objectName, const QList<QWidget*>& rows, QWidget* parent) {
    auto* card = Ui::named(new Card(Card::Tone::low, parent), objectName);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(0);
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            column->addWidget(Ui::divider(card));
        }
        // Rows may arrive with another parent. Adding them to this layout moves them under the
        // card, which then owns them.
        column->addWidget(rows[i]);
    }
    return card;
}

// Each call makes a new icon, because a widget can sit in only one row at a time.
GlyphIcon* chevron() {
    return new GlyphIcon(MaterialIcons::chevronRight, 24, ColorRole::onSurfaceVariant);
}

}  // namespace

// The path of a mailto URI is its recipient. Taking the address from the same URI that is given to
// the mail client keeps the text on screen and the real recipient the same.
QString SettingsScreen::supportAddress() {
    return Helpers::mailtoUri().path();
}

SettingsScreen::SettingsScreen(ServiceRegistry& registry, MainWindow& window, QWidget* parent)
    : ScrollingPage(tr("Settings"), window.navigation(), parent),
      registry_(registry),
      window_(window) {
    setObjectName(QStringLiteral("settingsScreen"));

    _section(tr("Appearance"), _themeSelector());
    defaults_ = new ConversionDefaultsCard(registry_.settings(), this);
    _section(tr("Conversion defaults"), defaults_);
    // The installed languages are read once, here. A language installed while the screen is open
    // appears the next time the screen is built.
    languages_ = new RecognitionLanguagesCard(registry_.settings(),
                                              registry_.ocrEngine().installedLanguages(), this);
    _section(tr("Text recognition"), languages_);
    _section(tr("Presets"), _presetsCard());
    _section(tr("Privacy"), _privacyCard());
    output_ = new OutputCard(registry_.settings(), registry_.fileService(), this);
    _section(tr("Output"), output_);
    storage_ =
        new StorageCard(registry_.history(), registry_.fileService(), window_.snackBars(), this);
    _section(tr("Storage"), storage_);
    _section(tr("About"), _aboutCard());
    _section(tr("Support"), _supportCard());

    QPushButton* reset = Ui::named(Ui::button(tr("Reset all settings"), Ui::ButtonVariant::text,
                                              MaterialIcons::restartAlt, this),
                                   QStringLiteral("resetSettings"));
    connect(reset, &QPushButton::clicked, this, &SettingsScreen::_confirmReset);
    column()->addSpacing(8);
    column()->addWidget(reset, 0, Qt::AlignLeft);
    column()->addStretch(1);

    // This one connection covers changes made by the cards, by the controls on this screen and by
    // a reset. Having the screen as receiver ends it when the screen is destroyed.
    connect(&registry_.settings(), &SettingsNotifier::changed, this, &SettingsScreen::_refresh);
    connect(&registry_.presets(), &PresetNotifier::changed, this,
            &SettingsScreen::_refreshPresetCount);
    // The signals report only later changes, so the first state is filled in by hand. Both calls
    // need the controls and cards built above.
    _refresh();
    _refreshPresetCount();
}

// Sections appear in the order of the calls. The gap goes in front of each section except the
// first, when the column is still empty, so the page does not start with extra space.
void SettingsScreen::_section(const QString& name, QWidget* content) {
    if (column()->count() > 0) {
        column()->addSpacing(12);
    }
    column()->addWidget(new SectionLabel(name, this));
    column()->addWidget(content);
}

QWidget* SettingsScreen::_themeSelector() {
    auto* card = Ui::named(new Card(Card::Tone::low, this), QStringLiteral("themeCard"));
    auto* row = new QVBoxLayout(card);
    row->setContentsMargins(16, 16, 16, 16);
    theme_ = Ui::named(new SegmentedButton({tr("System"), tr("Light"), tr("Dark")}, card),
                       QStringLiteral("themeSelector"));
    theme_->setAccessibleName(tr("Theme"));
    // The glyphs follow the order of the labels above, and the loop below expects one for each of
    // the three segments.
    const char16_t glyphs[] = {MaterialIcons::brightnessAuto, MaterialIcons::lightMode,
                               MaterialIcons::darkMode};
    for (int i = 0; i < 3; ++i) {
        theme_->segment(i)->setIcon(MaterialIcons::icon(glyphs[i], ColorRole::onSurfaceVariant));
        theme_->segment(i)->setIconSize(QSize(18, 18));
    }
    // A tapped index becomes a mode through allThemeModes, while _refresh turns the mode back into
    // an index by casting it to int. The labels, that list and the enumeration's values must
    // therefore share one order, or the wrong segment would be marked after a tap.
    connect(theme_, &SegmentedButton::chosen, this,
            [this](int index) { registry_.settings().setThemeMode(allThemeModes.at(index)); });
    row->addWidget(theme_);
    return card;
}

QWidget* SettingsScreen::_presetsCard() {
    // The subtitle starts empty, and _refreshPresetCount fills it in at the end of the constructor
    // and after each preset change.
    presets_ = Ui::named(
        ListRow::withIcon(MaterialIcons::bookmark, tr("Conversion presets"), QString(), this),
        QStringLiteral("presetsRow"));
    presets_->setTrailing(chevron());
    presets_->setClickable(true);
    connect(presets_, &ListRow::clicked, this, [this] {
        // The manager screen is built anew for each tap and handed to the navigation stack; no
        // pointer to it is kept here.
        window_.navigation().push(new PresetManagerScreen(registry_.presets(), window_));
    });
    return rowsCard(QStringLiteral("presetsCard"), {presets_}, this);
}

QWidget* SettingsScreen::_privacyCard() {
    // The switch is kept in a member because _refresh has to set it again, for example after a
    // reset. The row below it has fixed text, so a local pointer is enough.
    keepMetadata_ = Ui::named(
        new SwitchRow(tr("Keep camera metadata"),
                      tr("EXIF can include GPS coordinates, so this is off by default."), this),
        QStringLiteral("keepMetadataSwitch"));
    keepMetadata_->setContentsMargins(16, 8, 16, 8);
    connect(keepMetadata_, &SwitchRow::toggled, this,
            [this](bool on) { registry_.settings().setKeepMetadata(on); });
    ListRow* offline = ListRow::withIcon(
        MaterialIcons::cloudOff, tr("Works completely offline"),
        tr("Ferrowick makes no network requests. There is no account, no analytics and no "
           "upload."),
        this);
    return rowsCard(QStringLiteral("privacyCard"), {keepMetadata_, offline}, this);
}

QWidget* SettingsScreen::_aboutCard() {
    ListRow* version =
        Ui::named(ListRow::withIcon(MaterialIcons::info, tr("Version"),
                                    QStringLiteral("Ferrowick %1").arg(FERROWICK_VERSION), this),
                  QStringLiteral("versionRow"));
    ListRow* promise = ListRow::withIcon(
        MaterialIcons::shield, tr("Your files stay yours"),
        tr("Conversion happens entirely on this device using engines bundled with the app. "
           "Nothing is uploaded, and no permission beyond reading the files you pick is "
           "requested."),
        this);
    return rowsCard(QStringLiteral("aboutCard"), {version, promise}, this);
}

QWidget* SettingsScreen::_supportCard() {
    // The row is kept in a member so that _writeToSupport can switch it off while a request is
    // running.
    support_ =
        Ui::named(ListRow::withIcon(
                      MaterialIcons::supportAgent, tr("Contact support"),
                      tr("Questions, problems or ideas: write to %1").arg(supportAddress()), this),
                  QStringLiteral("supportRow"));
    support_->setTrailing(chevron());
    support_->setClickable(true);
    connect(support_, &ListRow::clicked, this, &SettingsScreen::_writeToSupport);
    return rowsCard(QStringLiteral("supportCard"), {support_}, this);
}

void SettingsScreen::_writeToSupport() {
    // The mail tools may take a moment to hand over to the mail client; the window stays
    // responsive meanwhile. The worker gets its own copy of the service.
    support_->setEnabled(false);
    // The service is copied in the capture list, on the UI thread, so the worker never reaches
    // into the screen or the registry. Giving this as the context of then() runs the continuation
    // on the screen's thread and drops it if the screen is destroyed first, which is why it can
    // use members without a further check.
    QtConcurrent::run(QThreadPool::globalInstance(), [share = registry_.shareService()] {
        return share.composeMail(Helpers::mailtoUri());
    }).then(this, [this](bool opened) {
        // The row comes back whether or not a mail client opened, so the user can try again. Until
        // then a disabled row takes no clicks, and a second request cannot start beside the first.
        support_->setEnabled(true);
        if (!opened) {
            window_.snackBars().showMessage(
                tr("No e-mail app could be opened. Please write to %1 for help.")
                    .arg(supportAddress()));
        }
    });
}

// The answer arrives through a callback, and the dialog is attached to the window rather than to
// this screen. The screen may be gone by then, so the callback holds a guarded pointer and does
// nothing when it is null.
void SettingsScreen::_confirmReset() {
    QPointer<SettingsScreen> self(this);
    ConfirmDialog::ask(
        &window_, tr("Reset settings?"),
        tr("Preferences go back to their defaults. Your history and converted files are not "
           "affected."),
        tr("Cancel"), tr("Reset"), [self](bool yes) {
            if (yes && self) {
                // The controls are not touched here; they follow when the settings report the
                // change and _refresh runs.
                self->registry_.settings().resetToDefaults();
            }
        });
}

// Copies the whole current state into the controls each time instead of working out what changed.
// The storage card is left out because it is built on the history and not on the settings.
void SettingsScreen::_refresh() {
    const AppSettings& settings = registry_.settings().current();
    theme_->setCurrent(int(settings.themeMode));
    defaults_->refresh();
    languages_->refresh();
    keepMetadata_->setChecked(settings.keepMetadata);
    output_->refresh();
}

// Only the user's own presets are counted: three of them read "3 of your own, plus the built-ins",
// and none gives the other sentence instead of a zero.
void SettingsScreen::_refreshPresetCount() {
    const auto count = registry_.presets().userPresets().size();
    presets_->setSubtitle(count > 0 ? tr("%1 of your own, plus the built-ins").arg(count)
                                    : tr("Only the built-ins so far"));
}
