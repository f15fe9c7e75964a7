/*
 * Turns the state of a run into the values of a progress view. showState keeps a copy of the state
 * because the one-second timer calls _show again between reports, when only the elapsed time has
 * moved. Any status other than running stops the timer.
 */
#include "ui/screens/pdf_tools/pdf_running_panel.h"

#include <QVBoxLayout>
#include <cmath>

#include "ui/widgets/batch_progress_view.h"

PdfRunningPanel::PdfRunningPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pdfRunningPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    progress_ = new BatchProgressView(this);
    column->addWidget(progress_);
    clock_.setInterval(1000);
    connect(&clock_, &QTimer::timeout, this, &PdfRunningPanel::_show);
}

void PdfRunningPanel::showState(const PdfToolsState& state) {
    state_ = state;
    if (state.status == PdfToolStatus::running) {
        // Starting an active timer again would restart its interval, and frequent reports could
        // then hold back the tick.
        if (!clock_.isActive()) {
            clock_.start();
        }
    } else {
        clock_.stop();
    }
    _show();
}

void PdfRunningPanel::_show() {
    const int fileCount = int(state_.files.size());
    // Compressing several files is the one run that counts files done; the others are one piece
    // of work however many inputs they read.
    const bool countsFiles = state_.kind == PdfToolKind::compress && fileCount >= 2;
    BatchProgressView::Values values;
    values.overallProgress = state_.progress;
    // Only whole files count as done: a progress of 0.5 over 5 files gives 2.5 and shows 2.
    values.finishedCount = countsFiles ? int(std::floor(state_.progress * fileCount)) : 0;
    values.total = countsFiles ? fileCount : 1;
    values.currentFileName = state_.currentLabel.value_or(tr("Preparing…"));
    if (!state_.indeterminate) {
        values.currentFileProgress = state_.progress;
    }
    if (state_.startedAt) {
        // If the system clock is set back during a run the difference turns negative, so it is
        // held at zero.
        const qint64 ms =
            std::max<qint64>(0, state_.startedAt->msecsTo(QDateTime::currentDateTime()));
        values.elapsed = Duration(ms * 1000);
    }
    progress_->setValues(values);
}
