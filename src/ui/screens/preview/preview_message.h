#pragma once

#include "ui/widgets/empty_state.h"

class QPushButton;

// What a viewer shows instead of the file: the empty-state block (muted icon, bold title,
// explanation) and, when given, a button below it.
class PreviewMessage : public EmptyState {
    Q_OBJECT

public:
    PreviewMessage(char16_t glyph, const QString& title, const QString& explanation,
                   QWidget* parent = nullptr);

    // Adds the button below the explanation; returns it for connecting.
    QPushButton* addButton(const QString& text, char16_t glyph);

    QString explanation() const { return message(); }
};
