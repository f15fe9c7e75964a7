/*
 * Runs one PDF tool job through the registry's PDF tools state holder. start() loads the kind,
 * files and settings into it, then runs it; while it works, its change signal redraws the live
 * line, and a future watcher calls _onRunEnded() to print results and emit finished(). Both
 * callbacks read the holder's current state instead of keeping a copy, and both need a running
 * event loop.
 */
#include "cli/pdf_tool_command.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>

#include "cli/output_folder.h"
#include "cli/usage_error.h"
#include "utils/helpers.h"

PdfToolCommand::PdfToolCommand(ServiceRegistry& registry, Terminal& terminal, QObject* parent)
    : QObject(parent), registry_(registry), terminal_(terminal) {}

void PdfToolCommand::start(const Arguments& arguments) {
    PdfToolsNotifier& tools = registry_.pdfTools();
    tools.setKind(arguments.kind);
    if (arguments.files.isEmpty()) {
        throw UsageError(QStringLiteral("no files given"));
    }
    tools.addPaths(arguments.files);
    // The notice counts the added files too; it only tells something here when a file was
    // left out.
    const bool fileLeftOut = qsizetype(tools.state().files.size()) < arguments.files.size();
    if (tools.state().notice && fileLeftOut) {
        terminal_.err(*tools.state().notice);
    }
    // Checked before the output folder is made, so a job refused here creates no directory. The
    // state itself words what is lacking.
    if (!tools.state().canRun()) {
        throw UsageError(tools.state().requirement());
    }
    if (arguments.splitSpec) {
        tools.setSplitSpec(*arguments.splitSpec);
    }
    if (arguments.level) {
        tools.setCompressionLevel(*arguments.level);
    }
    if (arguments.outputDirectory) {
        tools.setOutputDirectoryOverride(usableOutputFolder(*arguments.outputDirectory));
    }

    // Connected only now, so the setup changes above do not reach _showLive(). The stopwatch
    // starts before the run because _showLive() reads it.
    connect(&tools, &PdfToolsNotifier::changed, this, &PdfToolCommand::_showLive);
    stopwatch_.start();
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, &PdfToolCommand::_onRunEnded);
    watcher->setFuture(tools.run());
}

void PdfToolCommand::_showLive() {
    const PdfToolsState& state = registry_.pdfTools().state();
    // Changes outside a run, such as the one to a final status, must not draw the live line again.
    if (state.status != PdfToolStatus::running) {
        return;
    }
    QStringList parts = {state.currentLabel.value_or(QStringLiteral("Preparing…"))};
    // Progress is a fraction: 0.426 shows as 43%. Without a measurable share the percentage is
    // left out and only label and time remain.
    if (!state.indeterminate) {
        parts.append(QStringLiteral("%1%").arg(qRound(state.progress * 100)));
    }
    parts.append(Helpers::formatElapsed(fromNanoseconds(stopwatch_.nsecsElapsed())));
    terminal_.status(parts.join(QStringLiteral("  ")));
}

void PdfToolCommand::interrupt() {
    interrupted_ = true;
    registry_.pdfTools().cancel();
}

void PdfToolCommand::_onRunEnded() {
    const PdfToolsState& state = registry_.pdfTools().state();
    // A merge has many inputs and one result, so it is named by count, such as "3 PDFs"; the other
    // tools use the first file's name.
    const QString source = state.kind == PdfToolKind::merge
                               ? QStringLiteral("%1 PDFs").arg(state.files.size())
                               : state.files.front().name;
    // Only a finished job changes this to 0; a failed, cancelled or never started one keeps 1.
    int exitCode = 1;
    switch (state.status) {
        case PdfToolStatus::finished:
            // Each part of a split is printed with the same source name, while compress pairs
            // output i with input i. The bounds test falls back to the source name if there are
            // more outputs than files.
            for (int i = 0; i < state.outputPaths.size(); ++i) {
                // Compress writes one file per input, in order.
                const QString from =
                    state.kind == PdfToolKind::compress && i < static_cast<int>(state.files.size())
                        ? state.files[i].name
                        : source;
                terminal_.out(from + QStringLiteral(" → ") + state.outputPaths[i]);
            }
            {
                // Duplicates are removed from a local list, as the state is read-only here.
                QStringList notes = state.warnings;  // compress repeats a note per file
                notes.removeDuplicates();
                for (const QString& note : notes) {
                    terminal_.err(QStringLiteral("note: ") + note);
                }
            }
            terminal_.out(state.resultHeadline());
            exitCode = 0;
            break;
        case PdfToolStatus::failed:
            terminal_.err(source + QStringLiteral(": ") +
                          state.errorMessage.value_or(QStringLiteral("The operation failed.")));
            break;
        case PdfToolStatus::cancelled:
            terminal_.err(source + QStringLiteral(": cancelled"));
            break;
        case PdfToolStatus::idle:
        case PdfToolStatus::running:
            break;
    }
    // An interrupt gives 130 even when the job finished before the cancel took effect.
    Q_EMIT finished(interrupted_ ? 130 : exitCode);
}
