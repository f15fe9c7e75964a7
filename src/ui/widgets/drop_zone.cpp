/*
 * Paints a panel that moves between an idle and a hovering look, and reports clicks, keys and
 * dropped files as signals. Setters and drag handlers change the state fields and call _refresh
 * when that alters what is shown; it rewrites texts and sizes and starts hoverAnimation_, whose
 * ticks move hoverProgress_ and repaint. paintEvent derives colours, border and badge size from
 * that progress. Hover has two sources, and isHovering settles them: an external value, once set,
 * wins over the zone's own.
 */
#include "ui/widgets/drop_zone.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/theme/material_icons.h"
#include "ui/widgets/file_drop_area.h"
#include "ui/widgets/ui_helpers.h"

namespace {

constexpr int hoverMs = 160;

// Mixes channel by channel, alpha included, so a fill can fade towards a translucent colour: alpha
// 1.0 to 0.55 at t = 0.5 gives 0.775.
QColor blend(const QColor& from, const QColor& to, double t) {
    const auto mix = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

}  // namespace

DropZone::DropZone(bool ownDropTarget, QWidget* parent)
    : QWidget(parent), ownDropTarget_(ownDropTarget) {
    setObjectName(QStringLiteral("dropZone"));
    // Without its own drop target the zone leaves drags to an ancestor that accepts drops, as Qt
    // passes over widgets that don't.
    setAcceptDrops(ownDropTarget);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(6);
    title_ = Ui::named(Ui::label(QString(), TextStyle::titleLarge, false, this),
                       QStringLiteral("dropZoneTitle"));
    subtitle_ = Ui::named(Ui::label(QString(), TextStyle::bodyMedium, true, this),
                          QStringLiteral("dropZoneSubtitle"));
    note_ = Ui::label(tr("Files never leave this device."), TextStyle::bodySmall, true, this);
    for (QLabel* label : {title_, subtitle_, note_}) {
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    hoverAnimation_.setDuration(hoverMs);
    connect(&hoverAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) {
                hoverProgress_ = value.toDouble();
                update();
            });
    _refresh();
}

void DropZone::setFileCount(int count) {
    if (fileCount_ != count) {
        fileCount_ = count;
        _refresh();
    }
}

void DropZone::setCompact(bool compact) {
    if (compact_ != compact) {
        compact_ = compact;
        _refresh();
    }
}

// Compares the effective state, not the stored one: going from true to no value while ownHover_ is
// true shows no change and restarts nothing.
void DropZone::setExternalHover(std::optional<bool> hovering) {
    const bool before = isHovering();
    externalHover_ = hovering;
    if (before != isHovering()) {
        _refresh();
    }
}

bool DropZone::isHovering() const {
    return externalHover_.value_or(ownHover_);
}

QString DropZone::title() const {
    return title_->text();
}

QString DropZone::subtitle() const {
    return subtitle_->text();
}

QSize DropZone::sizeHint() const {
    return {480, compact_ ? 150 : 250};
}

void DropZone::_setOwnHover(bool hovering) {
    if (ownHover_ != hovering) {
        const bool before = isHovering();
        ownHover_ = hovering;
        // While an external value is set, the change is only remembered, ready for when that value
        // is cleared.
        if (before != isHovering()) {
            _refresh();
        }
    }
}

void DropZone::_refresh() {
    const bool hovering = isHovering();
    title_->setText(fileCount_ == 0 ? tr("Select files") : tr("Add more files"));
    AppTheme::setTextStyle(title_, compact_ ? TextStyle::titleMedium : TextStyle::titleLarge);
    QString subtitle;
    if (hovering) {
        subtitle = tr("Drop to add them to the list");
    } else if (fileCount_ == 0) {
        subtitle = tr("Drag files here, or tap to browse");
    } else if (fileCount_ == 1) {
        subtitle = tr("Tap to add another file");
    } else {
        subtitle = tr("Tap to add more files");
    }
    subtitle_->setText(subtitle);
    note_->setVisible(!compact_);
    setAccessibleName(title_->text());
    setAccessibleDescription(subtitle);

    // Room for the badge above the texts.
    const int badge = compact_ ? 44 : 64;
    // The texts start below the painted badge: 64 + 36 = 100 px down, while paintEvent's badge
    // spans 28 to 92, or to about 94.6 when fully grown. Compact gives 66 against 60. The sizes
    // here and in paintEvent have to change together.
    layout()->setContentsMargins(24, badge + (compact_ ? 22 : 36), 24, compact_ ? 14 : 24);
    setMinimumHeight(sizeHint().height());
    updateGeometry();

    // Starts from the present progress, so a hover that ends halfway fades back from there instead
    // of jumping to the full look first.
    hoverAnimation_.stop();
    hoverAnimation_.setStartValue(hoverProgress_);
    hoverAnimation_.setEndValue(hovering ? 1.0 : 0.0);
    hoverAnimation_.start();
}

void DropZone::paintEvent(QPaintEvent*) {
    const ColorScheme& s = AppTheme::current();
    const double t = hoverProgress_;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const double border = 1.0 + t;
    // Half of a stroke lies outside the path it follows, so the path is inset by half the border:
    // 0.5 px idle, 1 px hovering.
    const QRectF panel = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QColor fill = blend(s.surfaceContainerLow, withAlpha(s.primaryContainer, 0.55), t);
    if (pointerInside_ && t < 0.5) {
        fill = blend(fill, s.onSurface, 0.04);
    }
    painter.setBrush(fill);
    QPen pen(blend(s.outlineVariant, s.primary, t), border);
    if (t < 0.5) {
        pen.setStyle(Qt::DashLine);
        pen.setDashPattern({6, 4});
    }
    if (hasFocus()) {
        pen = QPen(s.primary, 2);
    }
    painter.setPen(pen);
    painter.drawRoundedRect(panel, AppTheme::radiusLarge, AppTheme::radiusLarge);

    // The badge grows to 108 % while files hover.
    const double diameter = (compact_ ? 44.0 : 64.0) * (1.0 + 0.08 * t);
    const double top = compact_ ? 16.0 : 28.0;
    // Moves the top by half the growth, so the badge swells about a fixed centre: at t = 1 in the
    // large form it is 69.12 wide and starts at 25.44 instead of 28.
    const QRectF badge(width() / 2.0 - diameter / 2,
                       top + ((compact_ ? 44.0 : 64.0) - diameter) / 2, diameter, diameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(s.primaryContainer);
    painter.drawEllipse(badge);
    painter.setPen(s.onPrimaryContainer);
    painter.setFont(MaterialIcons::font(int(diameter * 0.5)));
    painter.drawText(
        badge, Qt::AlignCenter,
        MaterialIcons::text(isHovering() ? MaterialIcons::fileDownload : MaterialIcons::add));
}

// Acts on release, so pressing and then moving off the zone before letting go cancels the click.
void DropZone::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT tapped();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void DropZone::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        Q_EMIT tapped();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DropZone::enterEvent(QEnterEvent* event) {
    pointerInside_ = true;
    update();
    QWidget::enterEvent(event);
}

void DropZone::leaveEvent(QEvent* event) {
    pointerInside_ = false;
    update();
    QWidget::leaveEvent(event);
}

void DropZone::dragEnterEvent(QDragEnterEvent* event) {
    // Only the presence of URLs is checked here; whether they name local files is settled in
    // dropEvent.
    if (!ownDropTarget_ || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    _setOwnHover(true);
}

void DropZone::dragLeaveEvent(QDragLeaveEvent*) {
    _setOwnHover(false);
}

void DropZone::dropEvent(QDropEvent* event) {
    // Qt sends no leave event after a drop, so the hover has to end here.
    _setOwnHover(false);
    const QStringList paths = FileDropArea::pathsFrom(event->mimeData());
    event->acceptProposedAction();
    if (!paths.isEmpty()) {
        Q_EMIT pathsDropped(paths);
    }
}
