#pragma once

#include "models/history_entry.h"
#include "ui/widgets/card.h"

class ElidedLabel;
class FormatPill;
class GlyphIcon;
class QLabel;
class QToolButton;
class SizeDeltaBadge;

// One history entry as a card: the kind's tile (an error tile for a failure), the input's
// name, a pill with the output format or the PDF tool, the sizes before and after with the
// change (or the failure), how long ago, and a button that forgets the entry.
class HistoryTile : public Card {
    Q_OBJECT

public:
    explicit HistoryTile(const HistoryEntry& entry, QWidget* parent = nullptr);

    void setEntry(const HistoryEntry& entry);
    const HistoryEntry& entry() const { return entry_; }

    // "2m ago" moves on with the clock.
    void refreshTime();

    // The second line after the pill: "{before} → {after}", or the failure.
    static QString detailText(const HistoryEntry& entry);

    QString pillText() const;
    QString detail() const;
    bool showsFailure() const;
    SizeDeltaBadge* sizeBadge() const { return badge_; }
    QToolButton* removeButton() const { return remove_; }

Q_SIGNALS:
    void activated(const HistoryEntry& entry);
    void removeRequested(const QString& id);

private:
    HistoryEntry entry_;
    GlyphIcon* kindTile_ = nullptr;
    class QHBoxLayout* row_;
    ElidedLabel* name_;
    FormatPill* pill_;
    ElidedLabel* detail_;
    SizeDeltaBadge* badge_;
    QLabel* time_;
    QToolButton* remove_;
};
