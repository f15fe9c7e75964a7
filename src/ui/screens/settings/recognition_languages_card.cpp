/*
 * Offers the installed recognition languages as chips that can be combined, next to an automatic
 * choice. The setting is a single string of codes joined by "+", and it is split again whenever
 * the chips are refreshed or one is tapped. The chips and the installed codes are parallel lists,
 * filled in the same order and never changed after construction. A tap only writes the setting;
 * the chips change their look when refresh is called.
 */
#include "ui/screens/settings/recognition_languages_card.h"

#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include "services/ocr/recognition_languages.h"
#include "state/settings_notifier.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/form_controls.h"
#include "ui/widgets/ui_helpers.h"

RecognitionLanguagesCard::RecognitionLanguagesCard(SettingsNotifier& settings,
                                                   QStringList installed, QWidget* parent)
    : Card(Tone::low, parent), settings_(settings), installed_(std::move(installed)) {
    setObjectName(QStringLiteral("recognitionLanguagesCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(Ui::label(tr("Languages read in scans"), TextStyle::labelLarge, false, this));

    auto* chips = new FlowLayout(nullptr, 8);
    automatic_ = Ui::named(new ChoiceChip(tr("Automatic (English + desktop language)"), 0, this),
                           QStringLiteral("ocrLanguage-automatic"));
    connect(automatic_, &ChoiceChip::clicked, this, [this] { settings_.setOcrLanguages({}); });
    chips->addWidget(automatic_);
    // The constructor's argument has been moved into the member, so the loop and the note below
    // must read installed_.
    for (const QString& code : std::as_const(installed_)) {
        auto* chip = Ui::named(new ChoiceChip(displayName(code), 0, this),
                               QStringLiteral("ocrLanguage-%1").arg(code));
        connect(chip, &ChoiceChip::clicked, this, [this, code] { _toggle(code); });
        chips->addWidget(chip);
        // Appending in loop order keeps chip i matched to code i, which refresh depends on.
        languages_.append(chip);
    }
    column->addLayout(chips);

    auto* note = Ui::named(
        Ui::label(installed_.isEmpty()
                      ? tr("No recognition languages are installed. Install the tesseract-ocr "
                           "package to make scans searchable.")
                      : tr("More languages come from the tesseract-ocr-<code> packages, for "
                           "example tesseract-ocr-fra for French."),
                  TextStyle::bodySmall, true, this),
        QStringLiteral("ocrLanguagesNote"));
    note->setWordWrap(true);
    // The text contains "<code>", which automatic detection could take for a markup tag and leave
    // out of what is shown.
    note->setTextFormat(Qt::PlainText);
    column->addWidget(note);
    refresh();
}

// Only the part before the first underscore is looked up as a three-letter language code.
// "chi_sim" is looked up as "chi" and gives "Chinese (chi_sim)", while "deu" has no suffix and
// gives plain "German".
QString RecognitionLanguagesCard::displayName(const QString& code) {
    const QString base = code.section(QLatin1Char('_'), 0, 0);
    const QLocale::Language language = QLocale::codeToLanguage(base, QLocale::ISO639Part2);
    if (language == QLocale::AnyLanguage || language == QLocale::C) {
        return code;
    }
    const QString name = QLocale::languageToString(language);
    // The full code is kept for variants because several can share one language name, such as
    // "chi_sim" and "chi_tra".
    return base == code ? name : QStringLiteral("%1 (%2)").arg(name, code);
}

void RecognitionLanguagesCard::refresh() {
    const QStringList chosen = RecognitionLanguages::split(settings_.current().ocrLanguages);
    // An empty selection lights the automatic chip, so it is never lit together with a chosen
    // language.
    automatic_->setSelected(chosen.isEmpty());
    for (int i = 0; i < languages_.size(); ++i) {
        languages_[i]->setSelected(chosen.contains(installed_[i]));
    }
}

void RecognitionLanguagesCard::_toggle(const QString& code) {
    QStringList chosen = RecognitionLanguages::split(settings_.current().ocrLanguages);
    // removeAll returns how many entries it removed. Zero means the language was not chosen, so
    // the tap adds it; otherwise the tap has just taken it out.
    if (!chosen.removeAll(code)) {
        chosen.append(code);
    }
    // Languages whose data has gone since they were chosen are dropped with the next change;
    // an empty choice is "Automatic".
    QStringList kept;
    // Walking the installed list also fixes the order: with deu, eng and fra installed and "fra"
    // stored, a tap on deu writes "deu+fra", whatever the order of the taps.
    for (const QString& name : std::as_const(installed_)) {
        if (chosen.contains(name)) {
            kept.append(name);
        }
    }
    settings_.setOcrLanguages(kept.join(QLatin1Char('+')));
}
