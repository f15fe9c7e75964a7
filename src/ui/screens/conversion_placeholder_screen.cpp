/*
 * Shows a batch by reading the queue's state afresh at each repaint; apart from a repaint counter
 * the page keeps no progress of its own. Each changed signal goes to _scheduleRefresh, which
 * starts a short timer, and the timer runs _refresh to rewrite every label, bar and button from
 * the state. Control goes the other way through Cancel, which calls the queue directly, and
 * through Done and the close icon, which share _close.
 */
#include "ui/screens/conversion_placeholder_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "state/conversion_queue.h"
#include "ui/screens/title_bar.h"
#include "ui/theme/material_icons.h"
#include "ui/widgets/ui_helpers.h"

// The order of the tests matters, since each relies on the earlier ones having failed. (0, 0, 4)
// gives "Nothing was converted", (3, 0, 0) "All 3 converted", (0, 2, 0) "Conversion failed" and
// (2, 0, 1) "2 converted, rest cancelled". What is left has failures mixed with something else:
// (0, 2, 1) reads "0 converted, 2 failed", without the cancelled file.
QString ConversionPlaceholderScreen::headline(int s, int f, int c) {
    if (s == 0 && f == 0) {
        return tr("Nothing was converted");
    }
    if (f == 0 && c == 0) {
        return tr("All %1 converted").arg(s);
    }
    if (s == 0 && c == 0) {
        return tr("Conversion failed");
    }
    if (f == 0) {
        return tr("%1 converted, rest cancelled").arg(s);
    }
    return tr("%1 converted, %2 failed").arg(s).arg(f);
}

ConversionPlaceholderScreen::ConversionPlaceholderScreen(ConversionQueueNotifier& queue,
                                                         NavigationStack& navigation,
                                                         QWidget* parent)
    : QWidget(parent), queue_(queue), navigation_(navigation) {
    setObjectName(QStringLiteral("conversionScreen"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    titleBar_ = new TitleBar(QString(), this);
    QToolButton* close = Ui::named(Ui::iconButton(MaterialIcons::close, tr("Close"), false, this),
                                   QStringLiteral("closeConversion"));
    connect(close, &QToolButton::clicked, this, &ConversionPlaceholderScreen::_close);
    titleBar_->setLeading(close);
    page->addWidget(titleBar_);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(32, 24, 32, 24);
    body->setSpacing(14);
    auto* top = new QHBoxLayout;
    percent_ = Ui::named(Ui::label(QString(), TextStyle::headlineSmall, false, this),
                         QStringLiteral("overallPercent"));
    counts_ = Ui::named(Ui::label(QString(), TextStyle::bodyLarge, true, this),
                        QStringLiteral("doneCount"));
    top->addWidget(percent_);
    top->addSpacing(12);
    top->addWidget(counts_, 0, Qt::AlignBottom);
    top->addStretch(1);
    body->addLayout(top);
    bar_ = Ui::named(new QProgressBar(this), QStringLiteral("overallProgress"));
    // A thousand steps let the bar move in tenths of a percent, finer than the label's whole
    // percents.
    bar_->setRange(0, 1000);
    body->addWidget(bar_);
    current_ = Ui::named(Ui::label(QString(), TextStyle::bodyMedium, true, this),
                         QStringLiteral("currentFile"));
    body->addWidget(current_);
    headline_ = Ui::named(Ui::label(QString(), TextStyle::titleLarge, false, this),
                          QStringLiteral("batchHeadline"));
    body->addWidget(headline_);
    body->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ =
        Ui::named(Ui::button(tr("Cancel"), Ui::ButtonVariant::outlined, MaterialIcons::stop, this),
                  QStringLiteral("cancelBatch"));
    connect(cancel_, &QPushButton::clicked, &queue_, &ConversionQueueNotifier::cancel);
    done_ = Ui::named(
        Ui::button(tr("Done"), Ui::ButtonVariant::filled, MaterialIcons::checkCircle, this),
        QStringLiteral("doneBatch"));
    connect(done_, &QPushButton::clicked, this, &ConversionPlaceholderScreen::_close);
    buttons->addWidget(cancel_);
    buttons->addWidget(done_);
    body->addLayout(buttons);
    page->addLayout(body, 1);

    coalesce_.setSingleShot(true);
    coalesce_.setInterval(repaintIntervalMs);
    connect(&coalesce_, &QTimer::timeout, this, &ConversionPlaceholderScreen::_refresh);
    connect(&queue_, &ConversionQueueNotifier::changed, this,
            &ConversionPlaceholderScreen::_scheduleRefresh);
    // Called directly, not through the timer, so the page has its texts and the right buttons
    // before it is first shown, even if the queue never signals again.
    _refresh();
}

bool ConversionPlaceholderScreen::canGoBack() const {
    return !queue_.isRunning();
}

void ConversionPlaceholderScreen::_scheduleRefresh() {
    // The first change after a quiet spell shows at the next tick; later ones within the same
    // tick are folded into it.
    if (!coalesce_.isActive()) {
        // A running timer is left alone. Restarting it on each report would push the repaint back
        // for as long as reports arrive faster than the interval.
        coalesce_.start();
    }
}

void ConversionPlaceholderScreen::_refresh() {
    ++refreshes_;
    const ConversionQueueState& state = queue_.state();
    const bool running = state.status == QueueStatus::running;
    titleBar_->setTitle(running ? tr("Converting") : tr("Conversion finished"));
    // Kept within 0 to 1 so that label and bar agree: 0.456 shows as 46% and sets the bar to 456.
    const double progress = std::clamp(state.overallProgress(), 0.0, 1.0);
    percent_->setText(QStringLiteral("%1%").arg(std::lround(progress * 100)));
    percent_->setStyleSheet(QStringLiteral("font-size: 40px; font-weight: 800; color: %1;")
                                .arg(AppTheme::current().primary.name()));
    counts_->setText(tr("%1 of %2 done").arg(state.finishedCount()).arg(state.total()));
    const ConversionTask* task = state.currentTask();
    if (task != nullptr) {
        // The range is set again each time because the branch below may have replaced it with the
        // empty one.
        bar_->setRange(0, 1000);
        bar_->setValue(int(std::lround(progress * 1000)));
    } else if (running) {
        // Running with no current task: equal minimum and maximum turn a QProgressBar into a busy
        // indicator, as there is no file to measure yet.
        bar_->setRange(0, 0);
    } else {
        bar_->setRange(0, 1000);
        bar_->setValue(int(std::lround(progress * 1000)));
    }
    current_->setText(state.currentFileName().value_or(running ? tr("Preparing...") : QString()));
    const bool ended =
        state.status == QueueStatus::finished || state.status == QueueStatus::cancelled;
    headline_->setVisible(ended);
    // The text is set in every state, but the label is visible only once the batch has ended, so
    // counts taken midway are not read as a result.
    headline_->setText(
        headline(state.successCount(), state.failureCount(), state.cancelledCount()));
    cancel_->setVisible(running);
    // Once cancelling has begun the button stays visible but disabled until the queue stops
    // running.
    cancel_->setEnabled(!state.cancelling);
    cancel_->setText(state.cancelling ? tr("Cancelling…") : tr("Cancel"));
    done_->setVisible(!running);
}

void ConversionPlaceholderScreen::_close() {
    // Done is hidden during a run, but the close icon is not, so the check has to be here too.
    if (queue_.isRunning()) {
        return;
    }
    // The batch is dismissed first and the pop comes last, so nothing here touches the page after
    // it has left the stack.
    queue_.dismiss();
    navigation_.pop();
}
