#include "ui/screens/history/history_filter_bar.h"

#include <QHBoxLayout>
#include <QScrollArea>

#include "ui/theme/material_icons.h"
#include "ui/widgets/form_controls.h"
#include "ui/widgets/ui_helpers.h"

HistoryFilterBar::KindCounts HistoryFilterBar::countsFor(const std::vector<HistoryEntry>& entries) {
    KindCounts counts;
    for (const HistoryEntry& entry : entries) {
        auto found = std::find_if(counts.begin(), counts.end(), [&](const auto& count) {
            return count.first == entry.outputKind;
        });
        if (found == counts.end()) {
            counts.emplace_back(entry.outputKind, 1);
        } else {
            ++found->second;
        }
    }
    return counts;
}

HistoryFilterBar::HistoryFilterBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("historyFilterBar"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFixedHeight(36 + 20);
    auto* strip = new QWidget(scroll);
    strip->setObjectName(QStringLiteral("scrollContent"));
    row_ = new QHBoxLayout(strip);
    row_->setContentsMargins(0, 4, 0, 8);
    row_->setSpacing(8);
    all_ = Ui::named(new ChoiceChip(tr("All"), 0, strip), QStringLiteral("filter-all"));
    connect(all_, &ChoiceChip::clicked, this, [this] { Q_EMIT filterChosen(std::nullopt); });
    row_->addWidget(all_);
    for (const MediaKind kind : allMediaKinds) {
        auto* chip = Ui::named(new ChoiceChip(label(kind), MaterialIcons::forKind(kind), strip),
                               QStringLiteral("filter-") + name(kind));
        connect(chip, &ChoiceChip::clicked, this, [this, kind] { Q_EMIT filterChosen(kind); });
        chip->hide();
        kinds_.at(std::size_t(kind)) = chip;
        row_->addWidget(chip);
    }
    row_->addStretch(1);
    scroll->setWidget(strip);
    scroll->viewport()->setAutoFillBackground(false);
    strip->setAutoFillBackground(false);
    outer->addWidget(scroll);
}

void HistoryFilterBar::setCounts(const KindCounts& counts, std::optional<MediaKind> filter) {
    all_->setSelected(!filter);
    for (ChoiceChip* chip : kinds_) {
        chip->hide();
    }
    // The chips are kept and only reordered, so the focus stays on the one that has it.
    int position = 1;
    for (const auto& [kind, count] : counts) {
        ChoiceChip* chip = kinds_.at(std::size_t(kind));
        chip->setText(tr("%1 (%2)").arg(label(kind)).arg(count));
        chip->setAccessibleName(chip->text());
        chip->setSelected(filter == kind);
        chip->updateGeometry();
        row_->removeWidget(chip);
        row_->insertWidget(position++, chip);
        chip->show();
    }
}

QStringList HistoryFilterBar::chipTexts() const {
    QStringList texts;
    for (int i = 0; i < row_->count(); ++i) {
        QWidget* chip = row_->itemAt(i)->widget();
        if (chip != nullptr && !chip->isHidden()) {
            texts.append(static_cast<ChoiceChip*>(chip)->text());
        }
    }
    return texts;
}

ChoiceChip* HistoryFilterBar::chipFor(std::optional<MediaKind> kind) const {
    return kind ? kinds_.at(std::size_t(*kind)) : all_;
}
