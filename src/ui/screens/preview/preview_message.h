#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// What a viewer shows instead of the file: a muted icon, a bold title, an explanation and,
// when given, a button. Centred in the space it is given.
class PreviewMessage : public QWidget {
    Q_OBJECT

public:
    PreviewMessage(char16_t glyph, const QString& title, const QString& explanation,
                   QWidget* parent = nullptr);

    // Adds the button below the explanation; returns it for connecting.
    QPushButton* addButton(const QString& text, char16_t glyph);

    QString title() const;
    QString explanation() const;

private:
    QLabel* title_;
    QLabel* explanation_;
};
