/*
 * Hands its base a warning glyph and the error colours, and keeps no message of its own: setText
 * and text write and read the base's label directly.
 */
#include "ui/widgets/error_banner.h"

#include <QLabel>

#include "ui/theme/material_icons.h"

ErrorBanner::ErrorBanner(QWidget* parent)
    : TintedBanner(MaterialIcons::warning, ColorRole::errorContainer, ColorRole::onErrorContainer,
                   QStringLiteral("errorBannerText"), parent) {
    setObjectName(QStringLiteral("errorBanner"));
    // People copy an unexpected error into a search or a report.
    textLabel()->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void ErrorBanner::setText(const QString& text) {
    textLabel()->setText(text);
}

QString ErrorBanner::text() const {
    return textLabel()->text();
}
