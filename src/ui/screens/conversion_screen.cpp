/*
 * Builds the whole page once, then lets _refresh copy the queue's state into it; widgets are shown
 * and hidden, not created again, as the batch moves from running to ended. Queue signals and a
 * one-second clock both feed _scheduleRefresh, which folds them into one timed _refresh. That pass
 * also freezes the elapsed time, picks the buttons through _showActions and sends the desktop
 * notification, comparing with the status the previous pass stored. All ways out of the page meet
 * in requestClose or confirmWindowClose, which ask before stopping a running batch.
 */
#include "ui/screens/conversion_screen.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "services/desktop/desktop_notifications.h"
#include "state/conversion_queue.h"
#include "ui/screens/conversion_summary_card.h"
#include "ui/screens/output_actions.h"
#include "ui/screens/task_row_list.h"
#include "ui/screens/title_bar.h"
#include "ui/theme/material_icons.h"
#include "ui/widgets/batch_progress_view.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/error_banner.h"
#include "ui/widgets/notes_card.h"
#include "ui/widgets/scrolling_column.h"
#include "ui/widgets/section_header.h"
#include "ui/widgets/ui_helpers.h"

namespace {

// Shared by the scrolled column and the button column, so both have the same width limit.
constexpr int contentWidth = 760;

// An idle queue counts as neither running nor ended, so this is not the opposite of running.
bool hasEnded(QueueStatus status) {
    return status == QueueStatus::finished || status == QueueStatus::cancelled;
}

}  // namespace

ConversionScreen::ConversionScreen(Dependencies dependencies, MainWindow& window,
                                   std::function<void(const QStringList&)> openPreview,
                                   QWidget* parent)
    : QWidget(parent), deps_(dependencies), window_(window), openPreview_(std::move(openPreview)) {
    setObjectName(QStringLiteral("conversionScreen"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    titleBar_ = new TitleBar(QString(), this);
    QToolButton* closeButton =
        Ui::named(Ui::iconButton(MaterialIcons::close, tr("Close"), false, this),
                  QStringLiteral("closeConversion"));
    connect(closeButton, &QToolButton::clicked, this, &ConversionScreen::requestClose);
    titleBar_->setLeading(closeButton);
    page->addWidget(titleBar_);

    body_ = Ui::named(new ScrollingColumn(contentWidth, this), QStringLiteral("conversionScroll"));
    QVBoxLayout* column = body_->column();
    QWidget* host = body_->columnWidget();
    progress_ = new BatchProgressView(host);
    column->addWidget(progress_);
    column->addSpacing(4);
    errorBanner_ = new ErrorBanner(host);
    column->addWidget(errorBanner_);
    summary_ = new ConversionSummaryCard(host);
    column->addWidget(summary_);
    filesHeader_ = new SectionHeader(tr("Files"), QString(), host);
    column->addWidget(filesHeader_);
    rows_ = new TaskRowList(*body_, deps_.thumbnails, host);
    column->addWidget(rows_);
    notes_ = new NotesCard(host);
    column->addWidget(notes_);
    column->addStretch(1);
    page->addWidget(body_, 1);

    // Given the window's snack bars, so its messages appear in the same place whose bottom inset
    // this page sets.
    actions_ = new OutputActions(deps_.files, deps_.share, window_.snackBars(), this);

    bottom_ = Ui::named(new QWidget(this), QStringLiteral("conversionActions"));
    bottom_->setAttribute(Qt::WA_StyledBackground);
    auto* bottomRow = new QHBoxLayout(bottom_);
    bottomRow->setContentsMargins(AppTheme::pagePadding, 12, AppTheme::pagePadding, 12);
    auto* bottomColumn = new QWidget(bottom_);
    bottomColumn->setMaximumWidth(contentWidth);
    bottomRow->addWidget(bottomColumn);
    auto* buttons = new QVBoxLayout(bottomColumn);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);

    cancel_ =
        Ui::named(Ui::button(tr("Cancel"), Ui::ButtonVariant::outlined, MaterialIcons::stop, this),
                  QStringLiteral("cancelBatch"));
    connect(cancel_, &QPushButton::clicked, this, [this] {
        deps_.queue.cancel();
        // The press is answered at once, not at the next progress tick.
        _refresh();
    });
    buttons->addWidget(cancel_);

    finished_ = new QWidget(bottomColumn);
    auto* finishedColumn = new QVBoxLayout(finished_);
    finishedColumn->setContentsMargins(0, 0, 0, 0);
    finishedColumn->setSpacing(8);
    retry_ = Ui::named(
        Ui::button(QString(), Ui::ButtonVariant::outlined, MaterialIcons::refresh, finished_),
        QStringLiteral("retryFailed"));
    // The failed tasks are put back before the queue is started. What start() answers is dropped,
    // because the page learns of the new run from the queue's state.
    connect(retry_, &QPushButton::clicked, this, [this] {
        deps_.queue.retryFailed();
        (void)deps_.queue.start();
    });
    finishedColumn->addWidget(retry_);
    auto* mainRow = new QHBoxLayout;
    mainRow->setSpacing(8);
    view_ = Ui::named(
        Ui::button(tr("View"), Ui::ButtonVariant::outlined, MaterialIcons::visibility, finished_),
        QStringLiteral("viewOutputs"));
    connect(view_, &QPushButton::clicked, this, [this] {
        // Read at the click and not when the button was made, since a retry can add outputs. The
        // same holds for sharing, revealing and saving.
        const QStringList outputs = deps_.queue.state().outputPaths();
        if (!outputs.isEmpty() && openPreview_) {
            openPreview_(outputs);
        }
    });
    share_ = Ui::named(
        Ui::button(tr("Share"), Ui::ButtonVariant::filled, MaterialIcons::share, finished_),
        QStringLiteral("shareOutputs"));
    connect(share_, &QPushButton::clicked, this, [this] {
        actions_->share(deps_.queue.state().outputPaths(), tr("Converted with Ferrowick"));
    });
    done_ = Ui::named(
        Ui::button(tr("Done"), Ui::ButtonVariant::filled, MaterialIcons::check, finished_),
        QStringLiteral("doneBatch"));
    connect(done_, &QPushButton::clicked, this, &ConversionScreen::requestClose);
    mainRow->addWidget(view_);
    mainRow->addWidget(share_, 1);
    mainRow->addWidget(done_, 1);
    finishedColumn->addLayout(mainRow);
    // These two buttons have a parent of their own, so one call in _showActions hides the row
    // together with its margins.
    fileActions_ = new QWidget(finished_);
    auto* fileRow = new QHBoxLayout(fileActions_);
    fileRow->setContentsMargins(0, 0, 0, 0);
    fileRow->setSpacing(8);
    reveal_ = Ui::named(Ui::button(tr("Show in folder"), Ui::ButtonVariant::outlined,
                                   MaterialIcons::folderOpen, fileActions_),
                        QStringLiteral("showInFolder"));
    connect(reveal_, &QPushButton::clicked, this, [this] {
        const QStringList outputs = deps_.queue.state().outputPaths();
        if (!outputs.isEmpty()) {
            // One file is enough to open a folder, so only the first output is revealed.
            actions_->reveal(outputs.front());
        }
    });
    save_ = Ui::named(
        Ui::button(QString(), Ui::ButtonVariant::outlined, MaterialIcons::save, fileActions_),
        QStringLiteral("saveOutputs"));
    connect(save_, &QPushButton::clicked, this,
            [this] { actions_->saveCopies(deps_.queue.state().outputPaths()); });
    fileRow->addWidget(reveal_, 1);
    fileRow->addWidget(save_, 1);
    finishedColumn->addWidget(fileActions_);
    buttons->addWidget(finished_);
    page->addWidget(bottom_);
    // Watched for resizes, because hiding or showing rows of buttons changes its height while the
    // page is open.
    bottom_->installEventFilter(this);

    coalesce_.setSingleShot(true);
    coalesce_.setInterval(repaintIntervalMs);
    connect(&coalesce_, &QTimer::timeout, this, &ConversionScreen::_refresh);
    // The elapsed time and the time left move on between reports too.
    clock_.setInterval(1000);
    // Goes through the same timer as the reports, so a clock tick that falls beside a report costs
    // no second repaint.
    connect(&clock_, &QTimer::timeout, this, &ConversionScreen::_scheduleRefresh);
    connect(&deps_.queue, &ConversionQueueNotifier::changed, this,
            &ConversionScreen::_scheduleRefresh);
    // The direct first pass fills the page and stores the first status. On a batch that has
    // already ended it finds no earlier status, so no notification is sent.
    _refresh();
}

void ConversionScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The layout may not have given the bar its final height yet, so the hint is used; a later
    // resize corrects it through eventFilter.
    window_.snackBars().setBottomInset(bottom_->sizeHint().height());
}

bool ConversionScreen::eventFilter(QObject* watched, QEvent* event) {
    // Messages float above the buttons, however many rows of them there are.
    if (watched == bottom_ && event->type() == QEvent::Resize && isVisible()) {
        // Only a visible page may do this, as the snack bars belong to the window and not to this
        // page.
        window_.snackBars().setBottomInset(bottom_->height());
    }
    // The resize is only observed: it is passed on, so the bar still lays itself out.
    return QWidget::eventFilter(watched, event);
}

QString ConversionScreen::title() const {
    return titleBar_->title();
}

bool ConversionScreen::canGoBack() const {
    // False during a run, which leaves it to goBack to ask the user instead of simply leaving.
    return !deps_.queue.isRunning();
}

void ConversionScreen::goBack(NavigationStack&) {
    requestClose();
}

// Returning false keeps the window open while the question is shown. Answering "Stop" only cancels
// the batch; it does not close the window afterwards, so the user has to close it again.
bool ConversionScreen::confirmWindowClose() {
    if (!deps_.queue.isRunning()) {
        return true;
    }
    _askToStop();
    return false;
}

void ConversionScreen::requestClose() {
    if (deps_.queue.isRunning()) {
        _askToStop();
        return;
    }
    // Reached only when nothing runs. The pop comes last, so no member is used after the page has
    // left the stack.
    deps_.queue.dismiss();
    window_.navigation().pop();
}

void ConversionScreen::_askToStop() {
    // A dialog that was answered lingers until its deferred deletion; only an open one is
    // brought forward instead of asking twice.
    if (stopDialog_ && stopDialog_->isVisible()) {
        stopDialog_->raise();
        return;
    }
    const ConversionQueueState& state = deps_.queue.state();
    // The dialog is given the window, not this page, so its answer may come when the page is gone.
    // The guarded pointer is then null and the answer is ignored.
    QPointer<ConversionScreen> self(this);
    stopDialog_ =
        ConfirmDialog::ask(&window_, tr("Stop converting?"),
                           tr("%1 of %2 files are done. Files already converted stay on disk.")
                               .arg(state.finishedCount())
                               .arg(state.total()),
                           tr("Keep going"), tr("Stop"), [self](bool stop) {
                               if (stop && self) {
                                   self->deps_.queue.cancel();
                               }
                           });
}

void ConversionScreen::_scheduleRefresh() {
    // The first change after a quiet spell shows at the next tick; later ones within the same
    // tick are folded into it.
    if (!coalesce_.isActive()) {
        // An active timer is not restarted, or a steady stream of reports would keep putting the
        // repaint off.
        coalesce_.start();
    }
}

void ConversionScreen::_refresh() {
    ++refreshes_;
    const ConversionQueueState& state = deps_.queue.state();
    const bool running = state.status == QueueStatus::running;
    const bool ended = hasEnded(state.status);
    titleBar_->setTitle(running ? tr("Converting") : tr("Conversion finished"));

    if (running) {
        // A retry runs the same page again, so the time frozen for the earlier run has to go
        // first.
        endedElapsed_.reset();
        if (!clock_.isActive()) {
            clock_.start();
        }
    } else {
        clock_.stop();
        // Frozen by the first pass that sees the end and kept by later ones. If that pass reads 42
        // seconds, the page still says 42 after minutes of standing open.
        if (ended && !endedElapsed_ && state.startedAt) {
            endedElapsed_ = state.elapsed();
        }
    }

    const ConversionTask* current = state.currentTask();
    BatchProgressView::Values values;
    values.overallProgress = state.overallProgress();
    values.finishedCount = state.finishedCount();
    values.total = state.total();
    values.currentFileName = state.currentFileName();
    values.ended = ended;
    // Between files there may be no current task; the per-file values then keep the defaults of
    // Values instead of those of the last file.
    if (current != nullptr) {
        values.currentFileProgress = current->progress;
        values.speed = current->speed;
    }
    if (state.startedAt) {
        // Without a start time the elapsed value is left at its default.
        values.elapsed = endedElapsed_ ? *endedElapsed_ : state.elapsed();
    }
    progress_->setValues(values);

    errorBanner_->setVisible(state.unexpectedError.has_value());
    errorBanner_->setText(state.unexpectedError.value_or(QString()));
    summary_->setVisible(ended);
    // The summary is filled only once the totals are final; until then the card is hidden.
    if (ended) {
        summary_->setSummary(state.successCount(), state.failureCount(), state.cancelledCount(),
                             state.totalInputBytes(), state.totalOutputBytes());
    }
    rows_->setTasks(state.tasks);
    const QStringList warnings = state.warnings();
    notes_->setVisible(!warnings.isEmpty());
    notes_->setNotes(warnings);
    _showActions(state);
    _notifyIfAway(state);
    // Must come after _notifyIfAway, which needs the status of the previous pass. Stored earlier,
    // it would equal the new one and no end would be noticed.
    lastStatus_ = state.status;
}

void ConversionScreen::_showActions(const ConversionQueueState& state) {
    const bool running = state.status == QueueStatus::running;
    cancel_->setVisible(running);
    cancel_->setEnabled(!state.cancelling);
    cancel_->setText(state.cancelling ? tr("Cancelling…") : tr("Cancel"));
    finished_->setVisible(!running);
    // The buttons below sit inside the hidden finished_ widget, so they need no update until the
    // run is over.
    if (running) {
        return;
    }
    // With 3 outputs and 1 failure the page offers "Retry 1 failed", View, Share, Show in folder
    // and "Save all…". With no outputs only Done is left, plus the retry if something failed.
    const int outputs = int(state.outputPaths().size());
    retry_->setVisible(state.hasFailures());
    retry_->setText(tr("Retry %1 failed").arg(state.failureCount()));
    view_->setVisible(outputs > 0);
    share_->setVisible(outputs > 0);
    // Done takes the place of Share when there is nothing to share; otherwise the close icon is
    // the way out.
    done_->setVisible(outputs == 0);
    fileActions_->setVisible(outputs > 0);
    save_->setText(outputs == 1 ? tr("Save a copy") : tr("Save all…"));
}

void ConversionScreen::_notifyIfAway(const ConversionQueueState& state) {
    // Someone who started a long batch and went elsewhere hears that it is done; someone
    // looking at the window sees it.
    // Reports are folded into one repaint, so a short batch may go from idle to finished
    // between two of them: what counts is that this screen had not shown it ended yet.
    const bool justFinished =
        lastStatus_ && !hasEnded(*lastStatus_) && state.status == QueueStatus::finished;
    if (!justFinished || window_.isActiveWindow()) {
        return;
    }
    const int ready = state.successCount();
    deps_.notifications.notify(
        ConversionSummaryCard::headline(ready, state.failureCount(), state.cancelledCount()),
        ready == 1 ? tr("1 file ready") : tr("%1 files ready").arg(ready));
}
