/*
 * Stacks an error banner over a retry button and passes the button's click on as retryRequested.
 * The text is kept in the banner alone, and message() reads it back from there.
 */
#include "ui/screens/pdf_tools/pdf_failure_panel.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "ui/theme/material_icons.h"
#include "ui/widgets/error_banner.h"
#include "ui/widgets/ui_helpers.h"

PdfFailurePanel::PdfFailurePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pdfFailurePanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    banner_ = new ErrorBanner(this);
    column->addWidget(banner_);
    QPushButton* retry = Ui::named(
        Ui::button(tr("Try again"), Ui::ButtonVariant::tonal, MaterialIcons::refresh, this),
        QStringLiteral("pdfTryAgain"));
    connect(retry, &QPushButton::clicked, this, &PdfFailurePanel::retryRequested);
    column->addWidget(retry, 0, Qt::AlignLeft);
}

void PdfFailurePanel::showError(const QString& message) {
    // An empty message is replaced by a general sentence, so the banner still says that something
    // failed.
    banner_->setText(message.isEmpty() ? tr("The operation failed.") : message);
}

QString PdfFailurePanel::message() const {
    return banner_->text();
}
