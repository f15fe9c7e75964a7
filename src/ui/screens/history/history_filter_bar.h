#pragma once

#include <QWidget>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "models/history_entry.h"

class ChoiceChip;
class QHBoxLayout;

// The history's kind filter: "All", then one chip per kind that has entries, labelled with
// its count ("Image (2)"), in the order the kinds first occur in the history (newest first).
class HistoryFilterBar : public QWidget {
    Q_OBJECT

public:
    using KindCounts = std::vector<std::pair<MediaKind, int>>;

    explicit HistoryFilterBar(QWidget* parent = nullptr);

    // Shows the chips for these counts with `filter` (none: all) selected.
    void setCounts(const KindCounts& counts, std::optional<MediaKind> filter);

    // The number of entries of each kind over the whole history, kinds in order of first
    // occurrence.
    static KindCounts countsFor(const std::vector<HistoryEntry>& entries);

    // The texts of the chips shown, in order.
    QStringList chipTexts() const;
    ChoiceChip* chipFor(std::optional<MediaKind> kind) const;

Q_SIGNALS:
    void filterChosen(std::optional<MediaKind> kind);

private:
    QHBoxLayout* row_;
    ChoiceChip* all_;
    std::array<ChoiceChip*, 4> kinds_{};
};
