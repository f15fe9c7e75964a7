/*
 * Shows one message at a time in a child widget that positions itself over the window. showMessage
 * fills the label, places the bar, raises it above its siblings and starts the timer that hides
 * it. While the bar is visible, a resize of the window or a new bottom inset places it again.
 */
#include "ui/widgets/snack_bar_host.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "ui/theme/app_theme.h"

SnackBarHost::SnackBarHost(QWidget* window) : QWidget(window), window_(window) {
    setObjectName(QStringLiteral("snackBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 12, 20, 12);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("snackBarText"));
    text_->setFont(AppTheme::font(TextStyle::bodyMedium));
    text_->setWordWrap(true);
    row->addWidget(text_);
    hideTimer_.setSingleShot(true);
    connect(&hideTimer_, &QTimer::timeout, this, [this] {
        hide();
        text_->clear();
    });
    window_->installEventFilter(this);
    hide();
}

void SnackBarHost::showMessage(const QString& message) {
    text_->setText(message);
    text_->setStyleSheet(
        QStringLiteral("color: %1;").arg(AppTheme::current().onInverseSurface.name()));
    setAccessibleName(message);
    _place();
    QWidget::show();
    raise();
    // Starting a running timer restarts it, so a message that replaces another gets the full time.
    hideTimer_.start(displayMs);
}

QString SnackBarHost::currentMessage() const {
    return isVisible() ? text_->text() : QString();
}

void SnackBarHost::setBottomInset(int inset) {
    bottomInset_ = inset;
    if (isVisible()) {
        _place();
    }
}

void SnackBarHost::_place() {
    // At most 560 wide, with 24 free at each side of a narrow window: 400 gives 352. The label
    // gets 40 less, for the row's two side margins of 20, so that its text wraps as it will be
    // shown.
    const int width = std::min(560, window_->width() - 48);
    text_->setFixedWidth(width - 40);
    adjustSize();
    const int height = sizeHint().height();
    setGeometry((window_->width() - width) / 2, window_->height() - bottomInset_ - height - 20,
                width, height);
}

bool SnackBarHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Resize && isVisible()) {
        _place();
    }
    return QWidget::eventFilter(watched, event);
}

void SnackBarHost::paintEvent(QPaintEvent*) {
    const ColorScheme& s = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Drawn from the smallest box to the largest; the faint layers add up where they overlap, so
    // the shadow fades outwards.
    for (int i = 4; i >= 1; --i) {
        painter.setBrush(withAlpha(s.shadow, 0.05));
        painter.drawRoundedRect(QRectF(rect()).adjusted(i, i + 1, -i, -i + 1), 8, 8);
    }
    painter.setBrush(s.inverseSurface);
    painter.drawRoundedRect(QRectF(rect()).adjusted(2, 1, -2, -3), 8, 8);
}
