/*
 * Turns two sizes into a short text and a flag, and paints them as a rounded box. setSizes derives
 * both, and sizeHint and paintEvent work from that stored state with the same font, so the box
 * fits its text.
 */
#include "ui/widgets/size_delta_badge.h"

#include <QFontMetrics>
#include <QPainter>

#include "ui/theme/app_theme.h"
#include "utils/helpers.h"

namespace {

QFont badgeFont() {
    QFont font = AppTheme::font(TextStyle::labelMedium);
    font.setPixelSize(11);
    font.setWeight(QFont::Bold);
    return font;
}

constexpr int horizontalPadding = 7;
constexpr int badgeHeight = 20;

}  // namespace

SizeDeltaBadge::SizeDeltaBadge(QWidget* parent) : SizeDeltaBadge(0, 0, parent) {}

SizeDeltaBadge::SizeDeltaBadge(qint64 before, qint64 after, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sizeDeltaBadge"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setSizes(before, after);
}

QString SizeDeltaBadge::textFor(qint64 before, qint64 after) {
    const QString delta = Helpers::formatSizeDelta(before, after);
    // Only a positive difference counts as smaller: 100 to 60 does, while 100 to 100 gives 0 and
    // takes the second form.
    return before - after > 0 ? QStringLiteral("%1 smaller").arg(delta)
                              : QStringLiteral("%1 larger").arg(delta);
}

void SizeDeltaBadge::setSizes(qint64 before, qint64 after) {
    const QString text = textFor(before, after);
    const bool smaller = before - after > 0;
    // Compares the results, not the sizes, so updates that read the same cause no new layout or
    // repaint.
    if (text == text_ && smaller == smaller_) {
        return;
    }
    text_ = text;
    smaller_ = smaller;
    setAccessibleName(text_);
    // The size policy is fixed, so a text of another width needs the layout to ask sizeHint again.
    updateGeometry();
    update();
}

QSize SizeDeltaBadge::sizeHint() const {
    return {QFontMetrics(badgeFont()).horizontalAdvance(text_) + 2 * horizontalPadding,
            badgeHeight};
}

void SizeDeltaBadge::paintEvent(QPaintEvent*) {
    const ColorScheme& s = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF box(0, (height() - badgeHeight) / 2.0, width(), badgeHeight);
    painter.setBrush(smaller_ ? s.primaryContainer : s.surfaceContainerHighest);
    painter.drawRoundedRect(box, 6, 6);
    painter.setPen(smaller_ ? s.onPrimaryContainer : s.onSurfaceVariant);
    painter.setFont(badgeFont());
    painter.drawText(box, Qt::AlignCenter, text_);
}
