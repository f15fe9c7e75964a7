#pragma once

#include <QTimer>
#include <QWidget>

#include "models/pdf_tools_state.h"

class BatchProgressView;

// The run in progress: how far it is, what it is doing and how long it has taken. The time
// moves on every second between the engine's reports.
class PdfRunningPanel : public QWidget {
    Q_OBJECT

public:
    explicit PdfRunningPanel(QWidget* parent = nullptr);

    void showState(const PdfToolsState& state);
    BatchProgressView* progressView() const { return progress_; }

private:
    void _show();

    PdfToolsState state_;
    BatchProgressView* progress_;
    QTimer clock_;
};
