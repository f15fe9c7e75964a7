/*
 * Builds a history card once and then refills it in place. The constructor creates the widgets
 * empty and ends by calling setEntry, which keeps its own copy of the entry and writes the texts,
 * colours and badge from it. That stored copy is what the click signals, refreshTime and
 * showsFailure read later, so a tile given another entry reports the new one without being
 * rewired.
 */
#include "ui/screens/history/history_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/theme/material_icons.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/format_pill.h"
#include "ui/widgets/glyph_icon.h"
#include "ui/widgets/size_delta_badge.h"
#include "ui/widgets/ui_helpers.h"
#include "utils/helpers.h"

namespace {

constexpr int tileSide = 42;
constexpr int tileRadius = 10;

// The returned icon has no parent yet, so the caller must give it one. A failure changes the icon
// and both colours but not the tile's size, so rows stay aligned.
GlyphIcon* kindTile(const HistoryEntry& entry) {
    const bool failed = entry.outcome == HistoryOutcome::failed;
    const KindRoles roles = KindRoles::of(entry.outputKind);
    auto* tile =
        new GlyphIcon(failed ? MaterialIcons::error : MaterialIcons::forKind(entry.outputKind), 20,
                      failed ? ColorRole::onErrorContainer : roles.accent);
    tile->setTile(failed ? ColorRole::errorContainer : roles.container, tileSide, tileRadius);
    tile->setObjectName(QStringLiteral("historyKindTile"));
    return tile;
}

}  // namespace

// A failure without a recorded message falls back to the plain word "Failed". For other outcomes a
// missing size after is formatted as 0 bytes rather than left out.
QString HistoryTile::detailText(const HistoryEntry& entry) {
    if (entry.outcome == HistoryOutcome::failed) {
        return entry.errorMessage.value_or(tr("Failed"));
    }
    return QStringLiteral("%1 → %2").arg(Helpers::formatBytes(entry.sizeBefore),
                                         Helpers::formatBytes(entry.sizeAfter.value_or(0)));
}

HistoryTile::HistoryTile(const HistoryEntry& entry, QWidget* parent) : Card(Tone::low, parent) {
    setObjectName(QStringLiteral("historyTile"));
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(12, 10, 8, 10);
    row_->setSpacing(12);

    auto* middle = new QVBoxLayout;
    middle->setSpacing(4);
    name_ = Ui::named(new ElidedLabel(QString(), this), QStringLiteral("historyName"));
    AppTheme::setTextStyle(name_, TextStyle::labelLarge);
    middle->addWidget(name_);
    auto* second = new QHBoxLayout;
    second->setSpacing(8);
    pill_ = Ui::named(new FormatPill(QString(), std::nullopt, 0, true, this),
                      QStringLiteral("historyPill"));
    second->addWidget(pill_);
    detail_ = Ui::named(new ElidedLabel(QString(), this), QStringLiteral("historyDetail"));
    AppTheme::setTextStyle(detail_, TextStyle::bodySmall, true);
    second->addWidget(detail_, 1);
    badge_ = new SizeDeltaBadge(0, 0, this);
    second->addWidget(badge_);
    middle->addLayout(second);
    row_->addLayout(middle, 1);

    auto* trailing = new QVBoxLayout;
    trailing->setSpacing(0);
    time_ = Ui::named(Ui::label(QString(), TextStyle::bodySmall, true, this),
                      QStringLiteral("historyTime"));
    time_->setAlignment(Qt::AlignRight);
    trailing->addWidget(time_, 0, Qt::AlignRight);
    remove_ = Ui::named(Ui::iconButton(MaterialIcons::close, tr("Remove from history"), true, this),
                        QStringLiteral("removeHistoryEntry"));
    remove_->setIconSize(QSize(16, 16));
    // The id is read from entry_ at the moment of the click, so it follows whatever setEntry
    // stored last.
    connect(remove_, &QToolButton::clicked, this, [this] { Q_EMIT removeRequested(entry_.id); });
    trailing->addWidget(remove_, 0, Qt::AlignRight);
    row_->addLayout(trailing);

    connect(this, &Card::clicked, this, [this] { Q_EMIT activated(entry_); });
    // This has to come last: setEntry writes to the widgets created above and inserts the kind
    // tile into row_.
    setEntry(entry);
}

void HistoryTile::setEntry(const HistoryEntry& entry) {
    entry_ = entry;
    const bool failed = entry.outcome == HistoryOutcome::failed;
    // The icon is replaced rather than recoloured. On the first call the pointer is null and the
    // delete does nothing; later, deleting the widget also takes it out of the layout, so
    // inserting at index 0 puts the new one back at the left edge.
    delete kindTile_;
    kindTile_ = kindTile(entry);
    kindTile_->setParent(this);
    row_->insertWidget(0, kindTile_, 0, Qt::AlignVCenter);

    name_->setText(entry.inputName);
    name_->setToolTip(entry.inputName);
    setAccessibleName(entry.inputName);
    // An operation takes precedence over the output format. Without one, a format id such as "png"
    // reads "PNG".
    pill_->setText(entry.operation ? entry.operation->toUpper() : entry.outputFormatId.toUpper());
    pill_->setColorRole(KindRoles::of(entry.outputKind).accent);
    detail_->setText(detailText(entry));
    detail_->setToolTip(detail_->text());
    // A failure reads in the error colour, sizes in the muted one.
    detail_->setProperty("muted", !failed);
    detail_->setProperty("tone", failed ? QStringLiteral("error") : QString());
    // Changing a dynamic property does not restyle a widget by itself. Unpolishing and polishing
    // again makes style rules that depend on "muted" or "tone" be evaluated anew.
    detail_->style()->unpolish(detail_);
    detail_->style()->polish(detail_);
    // The dereference of sizeAfter below relies on sizeDelta() being empty whenever there is no
    // size after. When the badge is not shown it keeps its old sizes, hidden.
    const bool showsDelta = !failed && !entry.sizeDelta().isEmpty();
    if (showsDelta) {
        badge_->setSizes(entry.sizeBefore, *entry.sizeAfter);
    }
    badge_->setVisible(showsDelta);
    // Only an entry with an output has something to open.
    setClickable(entry.outputPath.has_value());
    refreshTime();
}

void HistoryTile::refreshTime() {
    time_->setText(entry_.relativeTime());
}

QString HistoryTile::pillText() const {
    return pill_->text();
}

QString HistoryTile::detail() const {
    return detail_->text();
}

bool HistoryTile::showsFailure() const {
    return entry_.outcome == HistoryOutcome::failed;
}
