#pragma once

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QToolButton>

#include "ui/theme/app_theme.h"

class QFrame;

// Small factories for the building blocks every screen uses, so each looks and behaves the
// same: styled labels, the four button variants, icon buttons with their tooltips and
// accessible names, and dividers.
namespace Ui {

enum class ButtonVariant { filled, tonal, outlined, text };

QLabel* label(const QString& text, TextStyle style, bool muted = false, QWidget* parent = nullptr);

// A button with an optional leading icon (glyph 0: none) in the variant's text colour.
QPushButton* button(const QString& text, ButtonVariant variant, char16_t glyph = 0,
                    QWidget* parent = nullptr);

// Replaces a button's leading icon, for buttons whose icon follows their state.
void setButtonGlyph(QPushButton* button, ButtonVariant variant, char16_t glyph);

// An icon-only button: the tooltip is also its accessible name.
QToolButton* iconButton(char16_t glyph, const QString& tooltip, bool compact = false,
                        QWidget* parent = nullptr, ColorRole role = ColorRole::onSurfaceVariant);

QFrame* divider(QWidget* parent = nullptr);

// The name a widget is found by in tests and by assistive technology.
template <typename W>
W* named(W* widget, const QString& objectName) {
    widget->setObjectName(objectName);
    return widget;
}

}  // namespace Ui

// Haptic feedback has no counterpart on a desktop; the calls stay so the places that would
// give it are visible.
namespace Haptics {
inline void mediumImpact() {}
inline void selectionClick() {}
}  // namespace Haptics
