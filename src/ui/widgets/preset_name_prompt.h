#pragma once

#include <QDialog>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

// Asks for a preset's name: a title, a "Preset name" field filled with a suggestion and
// focused, "Cancel" and an emphasised confirm button. Confirming (or Enter in the field)
// answers the trimmed text; "Cancel", Escape or closing answers none. Window-modal, answering
// through a callback, so no event loop is nested.
class PresetNamePrompt : public QDialog {
    Q_OBJECT

public:
    PresetNamePrompt(QWidget* parent, const QString& title, const QString& initial,
                     const QString& confirmText);

    static PresetNamePrompt* ask(QWidget* parent, const QString& title, const QString& initial,
                                 const QString& confirmText,
                                 std::function<void(std::optional<QString>)> done);

    QLineEdit* field() const { return field_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QLineEdit* field_;
    QPushButton* confirm_;
    QPushButton* cancel_;
};
