#pragma once

#include <QWidget>

#include "models/pdf_tools_state.h"

class NotesCard;
class QLabel;
class SizeDeltaBadge;

// What the last run made: a headline, the size against the inputs, where the files went, any
// notes, and a way to start another run of the same tool.
class PdfResultPanel : public QWidget {
    Q_OBJECT

public:
    // Long folders are shortened in the middle to this many characters.
    static constexpr int destinationLength = 58;

    explicit PdfResultPanel(QWidget* parent = nullptr);

    void showState(const PdfToolsState& state);

    QString headline() const;
    QString sizeLine() const;
    QString destination() const;
    SizeDeltaBadge* badge() const { return badge_; }
    NotesCard* notes() const { return notes_; }

Q_SIGNALS:
    void startOverRequested();

private:
    QLabel* headline_;
    SizeDeltaBadge* badge_;
    QLabel* sizeLine_;
    QLabel* destination_;
    NotesCard* notes_;
};
