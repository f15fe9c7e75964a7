/*
 * Stacks an icon, a title and an optional message in one centred column, filled once by the
 * constructor; title and message read the texts back from the labels.
 */
#include "ui/widgets/empty_state.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/widgets/glyph_icon.h"
#include "ui/widgets/ui_helpers.h"

namespace {

// Long lines of a centred message are hard to read; it wraps at this width.
constexpr int messageWidth = 420;

}  // namespace

EmptyState::EmptyState(char16_t glyph, const QString& title, const QString& message,
                       QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("emptyState"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 48, 24, 48);
    column->setSpacing(12);
    column->addWidget(new GlyphIcon(glyph, 56, ColorRole::outline, this), 0, Qt::AlignHCenter);
    title_ = Ui::named(Ui::label(title, TextStyle::titleMedium, false, this),
                       QStringLiteral("emptyTitle"));
    title_->setAlignment(Qt::AlignHCenter);
    column->addWidget(title_, 0, Qt::AlignHCenter);
    message_ = Ui::named(Ui::label(message, TextStyle::bodyMedium, true, this),
                         QStringLiteral("emptyMessage"));
    message_->setAlignment(Qt::AlignHCenter);
    // Without word wrap the width limit would cut a long message off instead of breaking it into
    // lines.
    message_->setWordWrap(true);
    message_->setMaximumWidth(messageWidth);
    // A hidden label takes no part in the layout, so without a message its height and the 12 px
    // gap before it vanish too.
    message_->setVisible(!message.isEmpty());
    column->addWidget(message_, 0, Qt::AlignHCenter);
}

QString EmptyState::title() const {
    return title_->text();
}

QString EmptyState::message() const {
    return message_->text();
}
