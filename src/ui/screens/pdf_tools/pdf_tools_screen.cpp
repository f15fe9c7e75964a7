/*
 * Assembles the PDF tools page and ties it to the notifier that holds the state. User actions go
 * to the notifier or to the output actions, and each changed signal leads to _refresh(), which
 * decides from the status which panels are visible. The page also keeps the window's snack bar
 * inset equal to the height of its bottom bar. Going back pops the page directly, except during a
 * run, when a dialog has to be answered first.
 */
#include "ui/screens/pdf_tools/pdf_tools_screen.h"

#include <QEvent>
#include <QVBoxLayout>

#include "state/pdf_page_counts.h"
#include "state/pdf_tools_notifier.h"
#include "ui/screens/navigation_stack.h"
#include "ui/screens/output_actions.h"
#include "ui/screens/pdf_tools/pdf_failure_panel.h"
#include "ui/screens/pdf_tools/pdf_result_panel.h"
#include "ui/screens/pdf_tools/pdf_running_panel.h"
#include "ui/screens/pdf_tools/pdf_setup_panel.h"
#include "ui/screens/pdf_tools/pdf_tool_selector.h"
#include "ui/screens/pdf_tools/pdf_tools_bottom_bar.h"
#include "ui/widgets/confirm_dialog.h"

// Keeps references to the services and the window, so all of them must outlive the screen. The
// panels are added in the order they appear on the page, and _refresh() later hides those that do
// not apply.
PdfToolsScreen::PdfToolsScreen(Dependencies dependencies, MainWindow& window,
                               std::function<void(const QStringList&)> openPreview, QWidget* parent)
    : ScrollingPage(tr("PDF tools"), window.navigation(), parent),
      deps_(dependencies),
      window_(window),
      openPreview_(std::move(openPreview)) {
    setObjectName(QStringLiteral("pdfToolsScreen"));

    selector_ = new PdfToolSelector(this);
    connect(selector_, &PdfToolSelector::chosen, &deps_.tools, &PdfToolsNotifier::setKind);
    column()->addWidget(selector_);
    column()->addSpacing(8);

    failure_ = new PdfFailurePanel(this);
    // The return value of run() is dropped on purpose: what the screen shows comes from the state,
    // through the changed signal.
    connect(failure_, &PdfFailurePanel::retryRequested, this, [this] { (void)deps_.tools.run(); });
    column()->addWidget(failure_);
    result_ = new PdfResultPanel(this);
    connect(result_, &PdfResultPanel::startOverRequested, &deps_.tools,
            &PdfToolsNotifier::startOver);
    column()->addWidget(result_);
    setup_ = new PdfSetupPanel(deps_.tools, deps_.pageCounts, this);
    column()->addWidget(setup_);
    running_ = new PdfRunningPanel(this);
    column()->addWidget(running_);
    column()->addStretch(1);

    bottom_ = new PdfToolsBottomBar(this);
    addBottom(bottom_);
    bottom_->installEventFilter(this);
    actions_ = new OutputActions(deps_.files, deps_.share, window_.snackBars(), this);
    _connectBottomBar();

    connect(&deps_.tools, &PdfToolsNotifier::changed, this, &PdfToolsScreen::_refresh);
    // Nothing has been signalled yet, so the first state is shown by hand; without this call the
    // panels would keep their initial visibility until the next change.
    _refresh();
}

void PdfToolsScreen::_connectBottomBar() {
    connect(bottom_, &PdfToolsBottomBar::runRequested, this, [this] { (void)deps_.tools.run(); });
    connect(bottom_, &PdfToolsBottomBar::cancelRequested, &deps_.tools, &PdfToolsNotifier::cancel);
    connect(bottom_, &PdfToolsBottomBar::viewRequested, this, [this] {
        // The outputs are read at the moment of the click, not when connecting, so they belong to
        // the latest run. The preview function may be empty, and calling an empty std::function
        // throws, hence the second check.
        const QStringList outputs = deps_.tools.state().outputPaths;
        if (!outputs.isEmpty() && openPreview_) {
            openPreview_(outputs);
        }
    });
    connect(bottom_, &PdfToolsBottomBar::saveRequested, this,
            [this] { actions_->saveCopies(deps_.tools.state().outputPaths); });
    connect(bottom_, &PdfToolsBottomBar::revealRequested, this, [this] {
        const QStringList outputs = deps_.tools.state().outputPaths;
        // front() must not be called on an empty list. With several outputs the first one is
        // revealed.
        if (!outputs.isEmpty()) {
            actions_->reveal(outputs.front());
        }
    });
    connect(bottom_, &PdfToolsBottomBar::shareRequested, this, [this] {
        actions_->share(deps_.tools.state().outputPaths, tr("Made with Ferrowick"));
    });
    // Leaving resets the tools (see leaving()).
    connect(bottom_, &PdfToolsBottomBar::doneRequested, this,
            [this] { window_.navigation().pop(); });
}

void PdfToolsScreen::showEvent(QShowEvent* event) {
    ScrollingPage::showEvent(event);
    // Takes the size hint because the bar may not have been laid out at its final height when the
    // page is shown; later changes arrive through eventFilter().
    window_.snackBars().setBottomInset(bottom_->sizeHint().height());
}

bool PdfToolsScreen::eventFilter(QObject* watched, QEvent* event) {
    // Messages float above the bar, however tall it is in the current status.
    if (watched == bottom_ && event->type() == QEvent::Resize && isVisible()) {
        window_.snackBars().setBottomInset(bottom_->height());
    }
    return ScrollingPage::eventFilter(watched, event);
}

// Stays false while a cancel is pending too, since the status is still running until the run has
// really stopped.
bool PdfToolsScreen::canGoBack() const {
    return deps_.tools.state().status != PdfToolStatus::running;
}

void PdfToolsScreen::goBack(NavigationStack& navigation) {
    if (canGoBack()) {
        navigation.pop();
    } else {
        _askToLeave();
    }
}

void PdfToolsScreen::leaving() {
    deps_.tools.dismiss();
}

void PdfToolsScreen::_askToLeave() {
    // An answered dialog lingers until its deferred deletion; only an open one is brought
    // forward instead of asking twice.
    if (leaveDialog_ && leaveDialog_->isVisible()) {
        leaveDialog_->raise();
        return;
    }
    // The dialog belongs to the window and may be answered after this screen is gone. The guarded
    // pointer is then null and the answer is ignored.
    QPointer<PdfToolsScreen> self(this);
    leaveDialog_ = ConfirmDialog::ask(
        &window_, tr("Stop and leave?"),
        tr("The current operation will be cancelled. Files already produced are kept."),
        tr("Keep going"), tr("Leave"), [self](bool leave) {
            if (!leave || !self) {
                return;
            }
            // Cancels the run before its state is dismissed, and pops directly: goBack() would
            // look at the status again and could ask a second time.
            self->deps_.tools.cancel();
            self->deps_.tools.dismiss();
            self->window_.navigation().pop();
        });
}

// Brings every panel in line with the state. A failed run with results shows the failure above the
// result; a failed run without results shows the failure above the setup, so that the input can be
// changed and run again.
void PdfToolsScreen::_refresh() {
    const PdfToolsState& state = deps_.tools.state();
    const bool running = state.status == PdfToolStatus::running;
    const bool failed = state.status == PdfToolStatus::failed;
    const bool ended = state.status == PdfToolStatus::finished ||
                       state.status == PdfToolStatus::cancelled || failed;
    const bool showsResult = ended && state.hasResults();

    selector_->showTool(state.kind, running);
    running_->setVisible(running);
    running_->showState(state);
    failure_->setVisible(failed);
    if (failed) {
        failure_->showError(state.errorMessage.value_or(QString()));
    }
    result_->setVisible(!running && showsResult);
    if (showsResult) {
        result_->showState(state);
    }
    // Setup and result exclude each other, and a run hides both. Hidden panels are not updated, so
    // each gets the current state in the same pass that shows it.
    const bool setup = !running && !showsResult;
    setup_->setVisible(setup);
    if (setup) {
        setup_->showState(state);
    }
    bottom_->showState(state);
}
