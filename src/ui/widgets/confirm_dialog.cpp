/*
 * Builds a two-button question and reports the outcome once through a callback. The buttons only
 * accept or reject the dialog; ask() listens to finished(), so each way of closing leads to the
 * same place. ask() returns while the dialog is still open, and the answer comes later from the
 * event loop.
 */
#include "ui/widgets/confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/widgets/ui_helpers.h"

ConfirmDialog::ConfirmDialog(QWidget* parent, const QString& title, const QString& text,
                             const QString& noText, const QString& yesText)
    : QDialog(parent) {
    setObjectName(QStringLiteral("confirmDialog"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(400);
    setMaximumWidth(520);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(16);
    column->addWidget(Ui::named(Ui::label(title, TextStyle::headlineSmall, false, this),
                                QStringLiteral("confirmTitle")));
    QLabel* body = Ui::named(Ui::label(text, TextStyle::bodyMedium, true, this),
                             QStringLiteral("confirmText"));
    body->setWordWrap(true);
    column->addWidget(body);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    no_ = Ui::named(Ui::button(noText, Ui::ButtonVariant::text, 0, this),
                    QStringLiteral("confirmNo"));
    yes_ = Ui::named(Ui::button(yesText, Ui::ButtonVariant::filled, 0, this),
                     QStringLiteral("confirmYes"));
    // Makes Enter answer yes.
    yes_->setDefault(true);
    buttons->addWidget(no_);
    buttons->addWidget(yes_);
    column->addLayout(buttons);
    connect(no_, &QPushButton::clicked, this, &QDialog::reject);
    connect(yes_, &QPushButton::clicked, this, &QDialog::accept);
}

ConfirmDialog* ConfirmDialog::ask(QWidget* parent, const QString& title, const QString& text,
                                  const QString& noText, const QString& yesText,
                                  std::function<void(bool)> answer) {
    auto* dialog = new ConfirmDialog(parent, title, text, noText, yesText);
    // The dialog deletes itself once closed, so the returned pointer must not be used after the
    // answer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Everything but Accepted counts as no. The callback is called without a check, so it must
    // hold a function.
    connect(dialog, &QDialog::finished, dialog,
            [answer = std::move(answer)](int result) { answer(result == QDialog::Accepted); });
    // Unlike exec(), open() returns at once. The answer is connected before it, and the focus is
    // set once the dialog is shown.
    dialog->open();
    dialog->yes_->setFocus();
    return dialog;
}
