#include "ui/widgets/skipped_files_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include "ui/theme/material_icons.h"
#include "ui/widgets/ui_helpers.h"

SkippedFilesBanner::SkippedFilesBanner(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("noticeBanner"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 6, 8);
    row->setSpacing(10);
    icon_ = new QLabel(MaterialIcons::text(MaterialIcons::info), this);
    icon_->setFont(MaterialIcons::font(20));
    text_ = Ui::named(Ui::label(QString(), TextStyle::bodyMedium, false, this),
                      QStringLiteral("noticeText"));
    text_->setWordWrap(true);
    dismiss_ = Ui::named(Ui::iconButton(MaterialIcons::close, tr("Dismiss"), true, this,
                                        ColorRole::onSecondaryContainer),
                         QStringLiteral("dismissNotice"));
    connect(dismiss_, &QToolButton::clicked, this, &SkippedFilesBanner::dismissed);
    row->addWidget(icon_, 0, Qt::AlignTop);
    row->addWidget(text_, 1, Qt::AlignVCenter);
    row->addWidget(dismiss_, 0, Qt::AlignVCenter);
}

void SkippedFilesBanner::setMessage(const QString& message) {
    text_->setText(message);
}

QString SkippedFilesBanner::message() const {
    return text_->text();
}

void SkippedFilesBanner::paintEvent(QPaintEvent*) {
    const ColorScheme& s = AppTheme::current();
    // The labels take the banner's ink colour; set here so a theme change reaches them.
    const QString ink = QStringLiteral("color: %1;").arg(s.onSecondaryContainer.name());
    if (text_->styleSheet() != ink) {
        text_->setStyleSheet(ink);
        icon_->setStyleSheet(ink);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(s.secondaryContainer);
    painter.drawRoundedRect(QRectF(rect()), AppTheme::radiusMedium, AppTheme::radiusMedium);
}
