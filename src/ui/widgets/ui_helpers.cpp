/*
 * Builds ready-styled Qt widgets and hands them to the caller. The look travels as dynamic
 * properties that a style sheet can select on, while an icon's colour is chosen once, when the
 * icon is made. A widget given a parent is deleted with it; without one it belongs to the caller
 * until a layout or parent adopts it.
 */
#include "ui/widgets/ui_helpers.h"

#include <QFrame>
#include <QStyle>

#include "ui/theme/material_icons.h"

namespace Ui {

namespace {

QString variantName(ButtonVariant variant) {
    switch (variant) {
        case ButtonVariant::filled:
            return QStringLiteral("filled");
        case ButtonVariant::tonal:
            return QStringLiteral("tonal");
        case ButtonVariant::outlined:
            return QStringLiteral("outlined");
        case ButtonVariant::text:
            return QStringLiteral("text");
    }
    // With no default case above, the compiler can warn when a variant is added to the enum but
    // not here.
    return {};
}

ColorRole iconRoleOf(ButtonVariant variant) {
    switch (variant) {
        case ButtonVariant::filled:
            return ColorRole::onPrimary;
        case ButtonVariant::tonal:
            return ColorRole::onSecondaryContainer;
        case ButtonVariant::outlined:
        case ButtonVariant::text:
            return ColorRole::primary;
    }
    return ColorRole::primary;
}

}  // namespace

QLabel* label(const QString& text, TextStyle style, bool muted, QWidget* parent) {
    auto* result = new QLabel(text, parent);
    AppTheme::setTextStyle(result, style, muted);
    return result;
}

QPushButton* button(const QString& text, ButtonVariant variant, char16_t glyph, QWidget* parent) {
    auto* result = new QPushButton(text, parent);
    result->setProperty("variant", variantName(variant));
    result->setCursor(Qt::PointingHandCursor);
    result->setIconSize(QSize(18, 18));
    if (glyph != 0) {
        setButtonGlyph(result, variant, glyph);
    }
    return result;
}

// The button does not tell this function its variant, so pass the one it was created with; another
// variant would give the icon a colour meant for a different background.
void setButtonGlyph(QPushButton* button, ButtonVariant variant, char16_t glyph) {
    button->setIcon(MaterialIcons::icon(glyph, iconRoleOf(variant)));
}

QToolButton* iconButton(char16_t glyph, const QString& tooltip, bool compact, QWidget* parent,
                        ColorRole role) {
    auto* result = new QToolButton(parent);
    result->setIcon(MaterialIcons::icon(glyph, role));
    result->setIconSize(compact ? QSize(18, 18) : QSize(24, 24));
    result->setToolTip(tooltip);
    // An icon has no text for a screen reader to announce, so the tooltip doubles as the name.
    result->setAccessibleName(tooltip);
    result->setCursor(Qt::PointingHandCursor);
    result->setProperty("compact", compact);
    result->setAutoRaise(true);
    return result;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setProperty("role", QStringLiteral("divider"));
    line->setFrameShape(QFrame::NoFrame);
    line->setFixedHeight(1);
    return line;
}

}  // namespace Ui
