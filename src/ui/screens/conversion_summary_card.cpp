#include "ui/screens/conversion_summary_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/theme/material_icons.h"
#include "ui/widgets/size_delta_badge.h"
#include "ui/widgets/ui_helpers.h"

QString ConversionSummaryCard::headline(int s, int f, int c) {
    if (s == 0 && f == 0) {
        return tr("Nothing was converted");
    }
    if (f == 0 && c == 0) {
        return tr("All %1 converted").arg(s);
    }
    if (s == 0 && c == 0) {
        return tr("Conversion failed");
    }
    if (f == 0) {
        return tr("%1 converted, rest cancelled").arg(s);
    }
    return tr("%1 converted, %2 failed").arg(s).arg(f);
}

ConversionSummaryCard::ConversionSummaryCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("summaryCard"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 16, 20, 16);
    row->setSpacing(16);
    icon_ = new QLabel(this);
    icon_->setFont(MaterialIcons::font(32));
    row->addWidget(icon_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    headline_ = Ui::named(Ui::label(QString(), TextStyle::titleMedium, false, this),
                          QStringLiteral("batchHeadline"));
    texts->addWidget(headline_);
    details_ = new QWidget(this);
    auto* detailsRow = new QHBoxLayout(details_);
    detailsRow->setContentsMargins(0, 0, 0, 0);
    detailsRow->setSpacing(8);
    sizeDelta_ = Ui::named(new SizeDeltaBadge(details_), QStringLiteral("totalSizeDelta"));
    ready_ = Ui::named(Ui::label(QString(), TextStyle::bodyMedium, false, details_),
                       QStringLiteral("readyCount"));
    detailsRow->addWidget(sizeDelta_);
    detailsRow->addWidget(ready_);
    detailsRow->addStretch(1);
    texts->addWidget(details_);
    row->addLayout(texts, 1);
}

void ConversionSummaryCard::setSummary(int succeeded, int failed, int cancelled, qint64 inputBytes,
                                       qint64 outputBytes) {
    success_ = succeeded >= 1;
    icon_->setText(
        MaterialIcons::text(success_ ? MaterialIcons::checkCircle : MaterialIcons::error));
    headline_->setText(headline(succeeded, failed, cancelled));
    details_->setVisible(success_);
    // Only a saving is worth a badge here; a batch that grew says so in its rows.
    sizeDelta_->setVisible(success_ && outputBytes < inputBytes);
    sizeDelta_->setSizes(inputBytes, outputBytes);
    ready_->setText(succeeded == 1 ? tr("1 file ready") : tr("%1 files ready").arg(succeeded));
    update();
}

void ConversionSummaryCard::paintEvent(QPaintEvent*) {
    const ColorScheme& s = AppTheme::current();
    const QColor ink = success_ ? s.onPrimaryContainer : s.onSurfaceVariant;
    const QString style = QStringLiteral("color: %1;").arg(ink.name());
    if (headline_->styleSheet() != style) {
        for (QLabel* label : {icon_, headline_, ready_}) {
            label->setStyleSheet(style);
        }
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(success_ ? s.primaryContainer : s.surfaceContainerHighest);
    painter.drawRoundedRect(QRectF(rect()), AppTheme::radiusLarge, AppTheme::radiusLarge);
}
