#pragma once

#include <QWidget>

#include "models/pdf_tools_state.h"

class QLabel;
class SegmentedButton;

// The three tools as segments with an icon each, and under them what the chosen one does.
class PdfToolSelector : public QWidget {
    Q_OBJECT

public:
    explicit PdfToolSelector(QWidget* parent = nullptr);

    // Shows the chosen tool without reporting it; `locked` while a run goes.
    void showTool(PdfToolKind kind, bool locked);

    SegmentedButton* segments() const { return segments_; }

Q_SIGNALS:
    void chosen(PdfToolKind kind);

private:
    SegmentedButton* segments_;
    QLabel* description_;
};
