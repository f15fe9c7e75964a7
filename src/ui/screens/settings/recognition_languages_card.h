#pragma once

#include <QStringList>

#include "ui/widgets/card.h"

class ChoiceChip;
class QLabel;
class SettingsNotifier;

// The languages text recognition reads with: "Automatic" (English plus the desktop's language
// when its data is installed, stored as an empty setting) or any choice among the languages
// whose Tesseract data is installed. Every tap writes the setting at once.
class RecognitionLanguagesCard : public Card {
    Q_OBJECT

public:
    RecognitionLanguagesCard(SettingsNotifier& settings, QStringList installed,
                             QWidget* parent = nullptr);

    // Shows the current setting.
    void refresh();

    // A language's name for people: "German" for "deu", "Chinese (chi_sim)" for a variant,
    // the code itself when it is not a known language.
    static QString displayName(const QString& code);

private:
    void _toggle(const QString& code);

    SettingsNotifier& settings_;
    QStringList installed_;
    ChoiceChip* automatic_;
    QList<ChoiceChip*> languages_;
};
