#include "ui/widgets/error_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "ui/theme/material_icons.h"
#include "ui/widgets/ui_helpers.h"

ErrorBanner::ErrorBanner(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("errorBanner"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    icon_ = new QLabel(MaterialIcons::text(MaterialIcons::warning), this);
    icon_->setFont(MaterialIcons::font(20));
    text_ = Ui::named(Ui::label(QString(), TextStyle::bodyMedium, false, this),
                      QStringLiteral("errorBannerText"));
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(icon_, 0, Qt::AlignTop);
    row->addWidget(text_, 1);
}

void ErrorBanner::setText(const QString& text) {
    text_->setText(text);
}

QString ErrorBanner::text() const {
    return text_->text();
}

void ErrorBanner::paintEvent(QPaintEvent*) {
    const ColorScheme& s = AppTheme::current();
    // The labels take the banner's ink; set here so that a change of theme reaches them.
    const QString ink = QStringLiteral("color: %1;").arg(s.onErrorContainer.name());
    if (text_->styleSheet() != ink) {
        text_->setStyleSheet(ink);
        icon_->setStyleSheet(ink);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(s.errorContainer);
    painter.drawRoundedRect(QRectF(rect()), AppTheme::radiusMedium, AppTheme::radiusMedium);
}
