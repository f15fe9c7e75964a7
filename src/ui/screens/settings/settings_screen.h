#pragma once

#include "ui/screens/scrolling_page.h"

class ConversionDefaultsCard;
class ListRow;
class MainWindow;
class OutputCard;
class QPushButton;
class RecognitionLanguagesCard;
class SegmentedButton;
class ServiceRegistry;
class StorageCard;
class SwitchRow;

// Every preference in one scrolling column of sections, each change applied at once through
// the settings (there is nothing to save): appearance, conversion defaults, text recognition,
// presets, privacy, output, storage, about and support, and a way back to the defaults.
class SettingsScreen : public ScrollingPage {
    Q_OBJECT

public:
    SettingsScreen(ServiceRegistry& registry, MainWindow& window, QWidget* parent = nullptr);

    // The support address that the support row writes to.
    static QString supportAddress();

private:
    void _refresh();
    void _refreshPresetCount();
    void _section(const QString& name, QWidget* content);
    QWidget* _themeSelector();
    QWidget* _presetsCard();
    QWidget* _privacyCard();
    QWidget* _aboutCard();
    QWidget* _supportCard();
    void _writeToSupport();
    void _confirmReset();

    ServiceRegistry& registry_;
    MainWindow& window_;
    SegmentedButton* theme_ = nullptr;
    ConversionDefaultsCard* defaults_ = nullptr;
    RecognitionLanguagesCard* languages_ = nullptr;
    ListRow* presets_ = nullptr;
    SwitchRow* keepMetadata_ = nullptr;
    OutputCard* output_ = nullptr;
    StorageCard* storage_ = nullptr;
    ListRow* support_ = nullptr;
};
