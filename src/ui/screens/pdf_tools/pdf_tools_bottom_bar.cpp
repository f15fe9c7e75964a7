/*
 * Lays out the bottom bar once with three alternative groups and then switches between them. The
 * constructor creates every button up front and forwards its click as a signal of the bar; no work
 * on PDFs is done here. Each call of showState() picks the one group that fits the status and
 * refreshes the texts and enabled states inside it. The texts depend only on the state passed in,
 * so the owner must call showState() again after every change.
 */
#include "ui/screens/pdf_tools/pdf_tools_bottom_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/screens/scrolling_page.h"
#include "ui/theme/material_icons.h"
#include "ui/widgets/ui_helpers.h"

// Builds the ready group, the cancel button and the finished group in one column. All three exist
// for the life of the bar, so the pointers handed out by the getters stay valid whatever the
// status is.
PdfToolsBottomBar::PdfToolsBottomBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pdfToolsBottomBar"));
    // The style sheet gives the bar its own surface and a line above it.
    setAttribute(Qt::WA_StyledBackground);
    auto* centring = new QHBoxLayout(this);
    centring->setContentsMargins(AppTheme::pagePadding, 12, AppTheme::pagePadding, 12);
    auto* content = new QWidget(this);
    // The surface spans the whole window, while this inner widget stops growing at the page's
    // content width, so the buttons line up with the content above on a wide window.
    content->setMaximumWidth(ScrollingPage::contentWidth);
    centring->addWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    ready_ = new QWidget(content);
    auto* readyRow = new QHBoxLayout(ready_);
    readyRow->setContentsMargins(0, 0, 0, 0);
    readyRow->setSpacing(16);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = Ui::named(Ui::label(QString(), TextStyle::titleMedium, false, ready_),
                       QStringLiteral("pdfReadyTitle"));
    texts->addWidget(title_);
    requirement_ = Ui::named(Ui::label(QString(), TextStyle::bodySmall, true, ready_),
                             QStringLiteral("pdfRequirement"));
    requirement_->setWordWrap(true);
    // At most two lines.
    requirement_->setMaximumHeight(2 * requirement_->fontMetrics().lineSpacing() + 2);
    texts->addWidget(requirement_);
    // The texts take all the spare width, which pushes the run button to the right edge.
    readyRow->addLayout(texts, 1);
    run_ = Ui::named(
        Ui::button(QString(), Ui::ButtonVariant::filled, MaterialIcons::playArrow, ready_),
        QStringLiteral("pdfRun"));
    // The button's text changes with the tool, so a minimum width limits how much the row shifts
    // between a short label and a longer one.
    run_->setMinimumWidth(140);
    connect(run_, &QPushButton::clicked, this, &PdfToolsBottomBar::runRequested);
    readyRow->addWidget(run_);
    column->addWidget(ready_);

    cancel_ = Ui::named(
        Ui::button(tr("Cancel"), Ui::ButtonVariant::outlined, MaterialIcons::stop, content),
        QStringLiteral("pdfCancel"));
    connect(cancel_, &QPushButton::clicked, this, &PdfToolsBottomBar::cancelRequested);
    column->addWidget(cancel_);

    finished_ = new QWidget(content);
    auto* finishedColumn = new QVBoxLayout(finished_);
    finishedColumn->setContentsMargins(0, 0, 0, 0);
    finishedColumn->setSpacing(8);
    // The output buttons have their own container inside the finished group, so they can be hidden
    // together while Done stays.
    outputActions_ = new QWidget(finished_);
    auto* actionRows = new QVBoxLayout(outputActions_);
    actionRows->setContentsMargins(0, 0, 0, 0);
    actionRows->setSpacing(8);
    // Puts two buttons in one row with equal stretch, so the halves share the width evenly even
    // when their texts differ in length.
    const auto pair = [this, actionRows](QPushButton* left, QPushButton* right) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(left, 1);
        row->addWidget(right, 1);
        actionRows->addLayout(row);
    };
    view_ = Ui::named(Ui::button(tr("View"), Ui::ButtonVariant::outlined, MaterialIcons::visibility,
                                 outputActions_),
                      QStringLiteral("pdfView"));
    // Starts without text because the wording depends on the number of outputs; showState() sets
    // it.
    save_ = Ui::named(
        Ui::button(QString(), Ui::ButtonVariant::outlined, MaterialIcons::save, outputActions_),
        QStringLiteral("pdfSave"));
    pair(view_, save_);
    reveal_ = Ui::named(Ui::button(tr("Show in folder"), Ui::ButtonVariant::outlined,
                                   MaterialIcons::folderOpen, outputActions_),
                        QStringLiteral("pdfShowInFolder"));
    share_ = Ui::named(
        Ui::button(tr("Share"), Ui::ButtonVariant::outlined, MaterialIcons::share, outputActions_),
        QStringLiteral("pdfShare"));
    pair(reveal_, share_);
    finishedColumn->addWidget(outputActions_);
    done_ = Ui::named(
        Ui::button(tr("Done"), Ui::ButtonVariant::filled, MaterialIcons::check, finished_),
        QStringLiteral("pdfDone"));
    finishedColumn->addWidget(done_);
    column->addWidget(finished_);

    connect(view_, &QPushButton::clicked, this, &PdfToolsBottomBar::viewRequested);
    connect(save_, &QPushButton::clicked, this, &PdfToolsBottomBar::saveRequested);
    connect(reveal_, &QPushButton::clicked, this, &PdfToolsBottomBar::revealRequested);
    connect(share_, &QPushButton::clicked, this, &PdfToolsBottomBar::shareRequested);
    connect(done_, &QPushButton::clicked, this, &PdfToolsBottomBar::doneRequested);
}

// Words the title for a state that can run; showState() asks for it only then. Split takes no
// count, merge puts the number of files in the text, and compress has a separate singular: 1 gives
// "Ready to compress 1 file", 4 gives "Ready to compress 4 files".
QString PdfToolsBottomBar::readyLabel(const PdfToolsState& state) {
    const int count = int(state.files.size());
    switch (state.kind) {
        case PdfToolKind::merge:
            return tr("Ready to merge %1 PDFs").arg(count);
        case PdfToolKind::split:
            return tr("Ready to split");
        case PdfToolKind::compress:
            return count == 1 ? tr("Ready to compress 1 file")
                              : tr("Ready to compress %1 files").arg(count);
    }
    return {};
}

QString PdfToolsBottomBar::title() const {
    return title_->text();
}

// Asks isHidden() and not isVisible(), because a label inside a bar that is not on screen yet is
// not visible either, although its text applies. Empty means that nothing is missing.
QString PdfToolsBottomBar::requirement() const {
    return requirement_->isHidden() ? QString() : requirement_->text();
}

// Exactly one group is shown: cancel while running, finished after a finished or cancelled run,
// and ready otherwise. A failed run therefore falls into the ready group, where the tool can be
// run again.
void PdfToolsBottomBar::showState(const PdfToolsState& state) {
    const bool running = state.status == PdfToolStatus::running;
    const bool ended =
        state.status == PdfToolStatus::finished || state.status == PdfToolStatus::cancelled;
    ready_->setVisible(!running && !ended);
    cancel_->setVisible(running);
    finished_->setVisible(ended);

    if (running) {
        // Both lines run on each update, so a button left disabled as "Cancelling…" by one run is
        // back to an enabled "Cancel" in the next.
        cancel_->setText(state.cancelling ? tr("Cancelling…") : tr("Cancel"));
        cancel_->setEnabled(!state.cancelling);
    } else if (ended) {
        const int outputs = int(state.outputPaths.size());
        // A run cancelled before it produced anything has 0 outputs, which leaves only Done. With
        // 1 output the save button reads "Save a copy", with 3 "Save all…".
        outputActions_->setVisible(outputs > 0);
        save_->setText(outputs == 1 ? tr("Save a copy") : tr("Save all…"));
    } else {
        const bool canRun = state.canRun();
        title_->setText(canRun ? readyLabel(state) : tr("Not ready"));
        // The hidden flag set here is also what requirement() reads, so it has to follow canRun as
        // the text does.
        requirement_->setVisible(!canRun);
        requirement_->setText(canRun ? QString() : state.requirement());
        run_->setText(label(state.kind));
        run_->setEnabled(canRun);
    }
}
