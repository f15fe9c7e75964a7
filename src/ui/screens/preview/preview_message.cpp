/*
 * Adapts the empty-state block for viewers, with its own object names, wrapping title and margins,
 * and can place a button under the text.
 */
#include "ui/screens/preview/preview_message.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/widgets/ui_helpers.h"

PreviewMessage::PreviewMessage(char16_t glyph, const QString& title, const QString& explanation,
                               QWidget* parent)
    : EmptyState(glyph, title, explanation, parent) {
    setObjectName(QStringLiteral("previewMessage"));
    titleLabel()->setObjectName(QStringLiteral("previewMessageTitle"));
    titleLabel()->setWordWrap(true);
    messageLabel()->setObjectName(QStringLiteral("previewMessageText"));
    layout()->setContentsMargins(32, 24, 32, 24);
}

QPushButton* PreviewMessage::addButton(const QString& text, char16_t glyph) {
    auto* button = Ui::named(Ui::button(text, Ui::ButtonVariant::filled, glyph, this),
                             QStringLiteral("previewMessageButton"));
    // The cast is unchecked: it relies on the base class using a QVBoxLayout that ends in a
    // stretch.
    auto* column = static_cast<QVBoxLayout*>(layout());
    // Above the closing stretch.
    column->insertSpacing(column->count() - 1, 12);
    // The count is read anew: with 3 items the spacing went in at 2, so the button goes in at 3.
    column->insertWidget(column->count() - 1, button, 0, Qt::AlignHCenter);
    return button;
}
