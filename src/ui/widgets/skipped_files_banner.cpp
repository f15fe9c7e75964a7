/*
 * Adds a close button to the banner's row and passes its click on as dismissed(). The banner
 * neither hides itself nor clears its message on that click; this is left to whoever listens. The
 * message is kept only in the base class's label, which setMessage writes and message() reads
 * back.
 */
#include "ui/widgets/skipped_files_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "ui/theme/material_icons.h"
#include "ui/widgets/ui_helpers.h"

SkippedFilesBanner::SkippedFilesBanner(QWidget* parent)
    : TintedBanner(MaterialIcons::info, ColorRole::secondaryContainer,
                   ColorRole::onSecondaryContainer, QStringLiteral("noticeText"), parent) {
    setObjectName(QStringLiteral("noticeBanner"));
    // Tighter on the right: the close button brings its own padding.
    row()->setContentsMargins(14, 8, 6, 8);
    row()->setSpacing(10);
    dismiss_ = Ui::named(Ui::iconButton(MaterialIcons::close, tr("Dismiss"), true, this,
                                        ColorRole::onSecondaryContainer),
                         QStringLiteral("dismissNotice"));
    connect(dismiss_, &QToolButton::clicked, this, &SkippedFilesBanner::dismissed);
    row()->addWidget(dismiss_, 0, Qt::AlignVCenter);
}

void SkippedFilesBanner::setMessage(const QString& message) {
    textLabel()->setText(message);
}

QString SkippedFilesBanner::message() const {
    return textLabel()->text();
}
