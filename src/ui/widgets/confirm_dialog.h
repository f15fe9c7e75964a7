#pragma once

#include <QDialog>
#include <functional>

class QPushButton;

// A confirmation in the one shape every confirmation has: a title, one line of text, a plain
// button that answers no and an emphasised one that answers yes. Escape, closing the window
// or the plain button all answer no. The dialog is window-modal and answers through a
// callback, so the event loop is never nested.
class ConfirmDialog : public QDialog {
    Q_OBJECT

public:
    ConfirmDialog(QWidget* parent, const QString& title, const QString& text, const QString& noText,
                  const QString& yesText);

    // Opens the dialog; `answer` receives true only for the emphasised button.
    static ConfirmDialog* ask(QWidget* parent, const QString& title, const QString& text,
                              const QString& noText, const QString& yesText,
                              std::function<void(bool)> answer);

    QPushButton* yesButton() const { return yes_; }
    QPushButton* noButton() const { return no_; }

private:
    QPushButton* yes_;
    QPushButton* no_;
};
