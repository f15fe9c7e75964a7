/*
 * Shows the output formats as a wrapping row of custom-painted toggle-like buttons and reports
 * taps by format id. The selector owns no selection of its own: a tap is only signalled, and the
 * chips change when the caller passes the new state to setFormats(). That call rebuilds the chips
 * if the ids or their order differ, then pushes availability and selection into each one. A chip
 * derives its enabled state, cursor, tooltip, width and colours from that state.
 */
#include "ui/widgets/format_selector.h"

#include <QPainter>

#include "models/format_spec_ui.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/material_icons.h"
#include "ui/widgets/flow_layout.h"

namespace {

constexpr int chipHeight = 40;
constexpr int blockIconSize = 13;

QFont chipFont(bool selected) {
    QFont font = AppTheme::font(TextStyle::labelLarge);
    font.setWeight(selected ? QFont::ExtraBold : QFont::DemiBold);
    return font;
}

}  // namespace

FormatChip::FormatChip(const FormatSpec& spec, QWidget* parent)
    : QAbstractButton(parent), spec_(spec) {
    setObjectName(QStringLiteral("format-") + spec.id);
    setText(FormatSpecUi::shortLabel(spec));
    setAccessibleName(spec.label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Gives the new chip its tooltip and enabled state before the first real state arrives.
    setState(std::nullopt, false);
}

// A format with no availability entry counts as available, so chips stay usable while nothing is
// known about them.
bool FormatChip::isAvailable() const {
    return !availability_ || availability_->available;
}

void FormatChip::setState(std::optional<FormatAvailability> availability, bool selected) {
    availability_ = std::move(availability);
    selected_ = selected;
    setEnabled(isAvailable());
    setCursor(isAvailable() ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    QString tip;
    if (!isAvailable()) {
        // Reading the optional is valid here: a chip is unavailable only when availability_ holds
        // a value.
        tip = availability_->reason.value_or(tr("Not available on this device"));
    } else {
        tip = FormatSpecUi::hint(spec_);
    }
    setToolTip(tip);
    setAccessibleDescription(tip);
    updateGeometry();
    update();
}

QSize FormatChip::sizeHint() const {
    // Measured in the heavier selected font whatever the state, so selecting a chip does not
    // change its width and reflow the row. A text width of 40 gives 40 + 36 = 76, or 95 with the
    // block icon; a text width of 20 gives 56, raised to the minimum of 64.
    const int textWidth = QFontMetrics(chipFont(true)).horizontalAdvance(text());
    const int icon = isAvailable() ? 0 : blockIconSize + 6;
    return {std::max(64, textWidth + icon + 2 * 18), chipHeight};
}

void FormatChip::paintEvent(QPaintEvent*) {
    const ColorScheme& s = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool available = isAvailable();

    QColor fill = s.surfaceContainerLow;
    QColor border = s.outlineVariant;
    QColor ink = s.onSurface;
    double borderWidth = 1;
    // Selection is tested first, so a selected chip keeps its selected colours even when
    // unavailable; the block icon below still marks it.
    if (selected_) {
        fill = s.primaryContainer;
        border = s.primary;
        ink = s.onPrimaryContainer;
        borderWidth = 2;
    } else if (!available) {
        fill = withAlpha(s.surfaceContainerHighest, 0.4);
        border = withAlpha(s.outlineVariant, 0.5);
        ink = withAlpha(s.onSurface, 0.5);
    } else if (underMouse()) {
        fill = s.surfaceContainerHigh;
    }
    if (hasFocus() && available) {
        border = s.primary;
        borderWidth = 2;
    }
    // A pen is centred on its path, so the box shrinks by half the border width to keep the whole
    // stroke inside the widget.
    const QRectF box = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2,
                                               -borderWidth / 2);
    painter.setBrush(fill);
    painter.setPen(QPen(border, borderWidth));
    painter.drawRoundedRect(box, AppTheme::radiusSmall + 2, AppTheme::radiusSmall + 2);

    const QFont font = chipFont(selected_);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text());
    const int iconWidth = available ? 0 : blockIconSize + 6;
    int x = (width() - textWidth - iconWidth) / 2;
    painter.setPen(ink);
    if (!available) {
        painter.setFont(MaterialIcons::font(blockIconSize));
        painter.drawText(QRect(x, 0, blockIconSize, height()), Qt::AlignCenter,
                         MaterialIcons::text(MaterialIcons::block));
        x += iconWidth;
    }
    painter.setFont(font);
    painter.drawText(QRect(x, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     text());
}

FormatSelector::FormatSelector(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("formatSelector"));
    flow_ = new FlowLayout(this, 8);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

FormatChip* FormatSelector::chip(const QString& formatId) const {
    for (FormatChip* chip : chips_) {
        if (chip->spec().id == formatId) {
            return chip;
        }
    }
    return nullptr;
}

void FormatSelector::setFormats(const std::vector<FormatSpec>& formats,
                                const QHash<QString, FormatAvailability>& availability,
                                const std::optional<QString>& selectedId) {
    bool same = formats.size() == chips_.size();
    // The size check comes first and the loop stops at the first mismatch, so chips_[i] is not
    // read past its end. The same ids in another order also count as a change.
    for (std::size_t i = 0; same && i < formats.size(); ++i) {
        same = chips_[i]->spec().id == formats[i].id;
    }
    if (!same) {
        for (FormatChip* chip : chips_) {
            flow_->removeWidget(chip);
            // Deletion waits for the event loop, because this call may be running inside the
            // clicked signal of the very chip being removed.
            chip->deleteLater();
        }
        chips_.clear();
        for (const FormatSpec& spec : formats) {
            auto* chip = new FormatChip(spec, this);
            // The id is captured by value, since the spec belongs to the caller's vector and may
            // be gone by the time of a click.
            connect(chip, &FormatChip::clicked, this,
                    [this, id = spec.id] { Q_EMIT formatTapped(id); });
            flow_->addWidget(chip);
            chips_.push_back(chip);
        }
    }
    for (FormatChip* chip : chips_) {
        const auto found = availability.constFind(chip->spec().id);
        // An empty selectedId equals no id, so no chip is selected then.
        chip->setState(found == availability.constEnd() ? std::nullopt : std::optional(*found),
                       selectedId == chip->spec().id);
    }
    setVisible(!chips_.empty());
    updateGeometry();
}
