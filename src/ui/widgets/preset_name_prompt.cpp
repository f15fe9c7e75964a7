/*
 * Builds a window-modal dialog with one text field and reports its text through a callback. ask()
 * is the route for a one-off question: it creates the dialog, connects the answer, opens it and
 * returns at once. A prompt built directly with the constructor is neither opened nor set to
 * delete itself.
 */
#include "ui/widgets/preset_name_prompt.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/widgets/form_controls.h"
#include "ui/widgets/ui_helpers.h"

PresetNamePrompt::PresetNamePrompt(QWidget* parent, const QString& title, const QString& initial,
                                   const QString& confirmText)
    : QDialog(parent) {
    setObjectName(QStringLiteral("presetNamePrompt"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(14);
    column->addWidget(Ui::label(title, TextStyle::headlineSmall, false, this));
    column->addWidget(fieldLabel(tr("Preset name"), this));
    field_ = Ui::named(new QLineEdit(initial, this), QStringLiteral("presetName"));
    field_->setAccessibleName(tr("Preset name"));
    // The suggestion starts out selected, so typing replaces it at once.
    field_->selectAll();
    column->addWidget(field_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = Ui::named(Ui::button(tr("Cancel"), Ui::ButtonVariant::text, 0, this),
                        QStringLiteral("promptCancel"));
    confirm_ = Ui::named(Ui::button(confirmText, Ui::ButtonVariant::filled, 0, this),
                         QStringLiteral("promptConfirm"));
    confirm_->setDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    column->addLayout(buttons);
    // Both buttons and Enter only set the dialog's result; ask() turns that result into the answer
    // in a single place, the finished() handler.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm_, &QPushButton::clicked, this, &QDialog::accept);
    connect(field_, &QLineEdit::returnPressed, this, &QDialog::accept);
}

PresetNamePrompt* PresetNamePrompt::ask(QWidget* parent, const QString& title,
                                        const QString& initial, const QString& confirmText,
                                        std::function<void(std::optional<QString>)> done) {
    auto* prompt = new PresetNamePrompt(parent, title, initial, confirmText);
    // The returned pointer is valid only until the dialog has closed; a caller that keeps it
    // longer needs a QPointer.
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    connect(prompt, &QDialog::finished, prompt, [prompt, done = std::move(done)](int result) {
        // Surrounding spaces are dropped, so "  Web " answers "Web", and a field of spaces answers
        // an empty string rather than none. `done` is called without a check, so it must hold a
        // callable.
        done(result == QDialog::Accepted ? std::optional(prompt->field_->text().trimmed())
                                         : std::nullopt);
    });
    prompt->open();
    // Focus is set after open(), so the field has it whatever the dialog would have chosen.
    prompt->field_->setFocus();
    return prompt;
}
