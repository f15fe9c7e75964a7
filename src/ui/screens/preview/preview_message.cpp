#include "ui/screens/preview/preview_message.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/widgets/glyph_icon.h"
#include "ui/widgets/ui_helpers.h"

namespace {

// Long explanations wrap at a width people read comfortably.
constexpr int textWidth = 420;

}  // namespace

PreviewMessage::PreviewMessage(char16_t glyph, const QString& title, const QString& explanation,
                               QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("previewMessage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(8);
    column->addStretch(1);
    column->addWidget(new GlyphIcon(glyph, 48, ColorRole::onSurfaceVariant, this), 0,
                      Qt::AlignHCenter);
    column->addSpacing(8);
    title_ = Ui::named(Ui::label(title, TextStyle::titleMedium, false, this),
                       QStringLiteral("previewMessageTitle"));
    title_->setAlignment(Qt::AlignHCenter);
    title_->setWordWrap(true);
    title_->setMaximumWidth(textWidth);
    column->addWidget(title_, 0, Qt::AlignHCenter);
    explanation_ = Ui::named(Ui::label(explanation, TextStyle::bodyMedium, true, this),
                             QStringLiteral("previewMessageText"));
    explanation_->setAlignment(Qt::AlignHCenter);
    explanation_->setWordWrap(true);
    explanation_->setMaximumWidth(textWidth);
    column->addWidget(explanation_, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

QPushButton* PreviewMessage::addButton(const QString& text, char16_t glyph) {
    auto* button = Ui::named(Ui::button(text, Ui::ButtonVariant::filled, glyph, this),
                             QStringLiteral("previewMessageButton"));
    auto* column = static_cast<QVBoxLayout*>(layout());
    // Above the closing stretch.
    column->insertSpacing(column->count() - 1, 12);
    column->insertWidget(column->count() - 1, button, 0, Qt::AlignHCenter);
    return button;
}

QString PreviewMessage::title() const {
    return title_->text();
}

QString PreviewMessage::explanation() const {
    return explanation_->text();
}
