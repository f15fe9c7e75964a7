/*
 * Keeps one state value for the PDF tools and replaces it whole through _publish, which signals
 * the change. Files enter through _accept, which filters them, drops duplicates and trims the list
 * to what the chosen tool takes. run() turns the state into a job for the worker; progress comes
 * back through _observer and the outcome through _finish, both checked against the generation in
 * run_, so a dismissed run can no longer change the state. _finish publishes the end state, adds
 * the history entry and then completes the promise through _endRun.
 */
#include "state/pdf_tools_notifier.h"

#include <QUuid>
#include <algorithm>

#include "models/format_registry.h"
#include "models/pdf_tool_job.h"
#include "utils/conversion_exception.h"

namespace {

constexpr std::size_t mergeFileLimit = 1000;

// Only 1 takes the bare form; 0 and larger counts get the "s".
QString plural(qsizetype count) {
    return count == 1 ? QString() : QStringLiteral("s");
}

}  // namespace

PdfToolsNotifier::PdfToolsNotifier(Dependencies dependencies, QObject* parent)
    : QObject(parent), deps_(dependencies) {}

PdfToolsNotifier::~PdfToolsNotifier() {
    if (run_) {
        run_->token.cancel();
    }
    // The worker's reports post to this object: let the running job end before it goes.
    deps_.worker.waitForIdle();
    // An outcome still queued for this object will not reach _finish any more, so the promise is
    // finished here.
    _endRun();
}

void PdfToolsNotifier::_publish(PdfToolsState next) {
    state_ = std::move(next);
    Q_EMIT changed();
}

void PdfToolsNotifier::_endRun() {
    // Does nothing without a run, so dismiss() and the destructor may call it whether or not one
    // is going.
    if (run_ && run_->promise) {
        run_->promise->finish();
    }
    run_.reset();
}

void PdfToolsNotifier::setKind(PdfToolKind kind) {
    // The kind stays fixed while a job runs, because _record reads it from the state when the job
    // ends.
    if (kind == state_.kind || state_.status == PdfToolStatus::running) {
        return;
    }
    std::vector<FileInfo> files = state_.files;
    // Split keeps only the first file; switching back to another tool does not bring the others
    // back.
    if (kind == PdfToolKind::split && files.size() > 1) {
        files.resize(1);
    }
    _publish(state_.copyWith({.kind = kind,
                              .files = std::move(files),
                              .status = PdfToolStatus::idle,
                              .clearResults = true,
                              .clearError = true,
                              .clearNotice = true}));
}

void PdfToolsNotifier::pickFiles() {
    const PickResult result = deps_.files.pickFiles(state_.kind != PdfToolKind::split,
                                                    QStringList{QStringLiteral("pdf")});
    // An empty pick leaves the state alone, whereas _accept would reset the status and clear the
    // earlier results even with nothing to add.
    if (!result.isEmpty()) {
        _accept(result.files, static_cast<int>(result.unsupportedNames.size()));
    }
}

void PdfToolsNotifier::addPaths(const QStringList& paths) {
    const PickResult result = deps_.files.infoForPaths(paths);
    _accept(result.files, static_cast<int>(result.unsupportedNames.size()));
}

// Works on a copy of the list and publishes once at the end, so watchers see the new files, the
// notice and the cleared results together. The skipped count covers files the caller has already
// turned away; those rejected here are added to it.
void PdfToolsNotifier::_accept(const std::vector<FileInfo>& given, int skipped) {
    std::vector<FileInfo> list = state_.files;
    int others = 0;
    int added = 0;
    int duplicates = 0;
    for (const FileInfo& file : given) {
        if (file.formatId() != QStringLiteral("pdf")) {
            ++others;
            continue;
        }
        // The search runs over the growing copy, so a path given twice in one batch is also
        // caught.
        const bool known = std::any_of(list.begin(), list.end(),
                                       [&](const FileInfo& f) { return f.path == file.path; });
        if (known) {
            ++duplicates;
        } else {
            list.push_back(file);
            ++added;
        }
    }
    std::size_t excess = 0;
    // The file listed first wins: with one file present and two new ones the list reaches three,
    // excess becomes 2 and both new files are dropped again.
    if (state_.kind == PdfToolKind::split && list.size() > 1) {
        excess = list.size() - 1;
        list.resize(1);
    }
    std::size_t leftOut = 0;
    // The end of the list is cut: 990 files plus 20 new ones make 1010, so leftOut is 10 and the
    // last ten go.
    if (state_.kind == PdfToolKind::merge && list.size() > mergeFileLimit) {
        leftOut = list.size() - mergeFileLimit;
        list.resize(mergeFileLimit);
    }

    // Each count above zero adds one sentence. Two new PDFs, one text file and one repeat give "2
    // PDFs added. 1 file ignored — not a PDF. 1 already in the list."
    QStringList parts;
    if (added > 0) {
        parts.append(QStringLiteral("%1 PDF%2 added.").arg(added).arg(plural(added)));
    }
    if (skipped + others > 0) {
        parts.append(QStringLiteral("%1 file%2 ignored — not a PDF.")
                         .arg(skipped + others)
                         .arg(plural(skipped + others)));
    }
    if (duplicates > 0) {
        parts.append(QStringLiteral("%1 already in the list.").arg(duplicates));
    }
    if (excess > 0) {
        parts.append(QStringLiteral("Split works on one file at a time."));
    }
    if (leftOut > 0) {
        parts.append(QStringLiteral("%1 file%2 left out: a merge takes at most %3.")
                         .arg(leftOut)
                         .arg(plural(static_cast<qsizetype>(leftOut)))
                         .arg(mergeFileLimit));
    }
    // Either a new notice is set or the old one is cleared, so a message about an earlier batch
    // does not stay beside the new list.
    const bool hasNotice = !parts.isEmpty();
    _publish(state_.copyWith(
        {.files = std::move(list),
         .status = PdfToolStatus::idle,
         .notice = hasNotice ? std::optional<QString>(parts.join(' ')) : std::nullopt,
         .clearResults = true,
         .clearError = true,
         .clearNotice = !hasNotice}));
}

// An unknown path removes nothing, yet the results are still cleared and the change is still
// signalled.
void PdfToolsNotifier::removeFile(const QString& path) {
    std::vector<FileInfo> files = state_.files;
    std::erase_if(files, [&](const FileInfo& file) { return file.path == path; });
    _publish(state_.copyWith({.files = std::move(files), .clearResults = true}));
}

void PdfToolsNotifier::clearFiles() {
    _publish(state_.copyWith({.files = std::vector<FileInfo>{},
                              .status = PdfToolStatus::idle,
                              .clearResults = true,
                              .clearError = true,
                              .clearNotice = true}));
}

void PdfToolsNotifier::reorder(int from, int to) {
    const int count = static_cast<int>(state_.files.size());
    // Both indexes must lie inside the current list; anything else, or a move onto itself, is
    // ignored without a signal.
    if (from == to || from < 0 || to < 0 || from >= count || to >= count) {
        return;
    }
    std::vector<FileInfo> files = state_.files;
    const FileInfo moved = files[from];
    files.erase(files.begin() + from);
    // The target index counts in the list after the removal. Moving 0 to 2 in A, B, C first leaves
    // B, C and then inserts at index 2, which is the end, giving B, C, A.
    files.insert(files.begin() + to, moved);
    _publish(state_.copyWith({.files = std::move(files), .clearResults = true}));
}

// A changed option drops the results made with the old one but leaves the status as it is.
void PdfToolsNotifier::setSplitSpec(const PdfSplitSpec& spec) {
    _publish(state_.copyWith({.splitSpec = spec, .clearResults = true}));
}

void PdfToolsNotifier::setCompressionLevel(PdfCompressionLevel level) {
    _publish(state_.copyWith({.compressionLevel = level, .clearResults = true}));
}

void PdfToolsNotifier::clearNotice() {
    _publish(state_.copyWith({.clearNotice = true}));
}

PdfToolsEngine::OutputNames PdfToolsNotifier::_outputNames() const {
    const AppSettings& settings = deps_.settings.current();
    const bool overridden = outputDirectoryOverride_.has_value();
    // The override brings both the folder and the custom location; without it both come from the
    // settings, so the two always belong together.
    const std::optional<QString> directory =
        overridden ? outputDirectoryOverride_ : settings.customOutputDirectory;
    const OutputLocation location = overridden ? OutputLocation::custom : settings.outputLocation;
    // The file service only reads the file system, so the worker may call it.
    const FileService* files = &deps_.files;
    // The dereference relies on the registry knowing the "pdf" format.
    const FormatSpec pdf = *FormatRegistry::spec(QStringLiteral("pdf"));
    // Folder, location and format are captured by value, so the worker does not read the settings,
    // and a change made during a run counts from the next run on.
    return {[files, directory, location, pdf](const FileInfo& input, const QString& suffix) {
                return files->buildOutputPath(directory, input, location, pdf, suffix);
            },
            [files, directory, location, pdf](const FileInfo& input, const QString& label) {
                return files->buildNumberedOutputPath(directory, input, label, location, pdf);
            }};
}

PdfToolsEngine::RunObserver PdfToolsNotifier::_observer() {
    // Needs run_ to be set: the generation is copied here and travels with each report to be
    // compared on arrival.
    const quint64 generation = run_->generation;
    // Reports arrive on the worker and cross to this thread as queued calls; the worker is
    // drained before this object goes, and reports of a dismissed run are dropped.
    const auto onThisThread = [this, generation](std::function<void()> change) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, change = std::move(change)] {
                if (run_ && run_->generation == generation) {
                    change();
                }
            },
            Qt::QueuedConnection);
    };
    return {[this, onThisThread](std::optional<double> fraction) {
                onThisThread([this, fraction] {
                    // A missing fraction switches to indeterminate and keeps the last progress
                    // value. The state is read when the queued call runs, so the report is merged
                    // into the latest state rather than the one at sending time.
                    _publish(state_.copyWith({.progress = fraction.value_or(state_.progress),
                                              .indeterminate = !fraction.has_value()}));
                });
            },
            [this, onThisThread](const QString& label) {
                onThisThread([this, label] { _publish(state_.copyWith({.currentLabel = label})); });
            }};
}

QFuture<void> PdfToolsNotifier::run() {
    // A refused call hands back a future that is already finished, so callers can wait on it in
    // either case; the future does not tell them which it was.
    if (state_.status == PdfToolStatus::running || !state_.canRun()) {
        QPromise<void> done;
        done.start();
        done.finish();
        return done.future();
    }
    // The counter is raised before use, so the first run is number 1 and a later run gets a new
    // number. run_ has to be in place before _observer() is called below, which reads the
    // generation from it.
    run_ = Run{++generations_, CancelToken(), QElapsedTimer(), std::make_shared<QPromise<void>>()};
    run_->stopwatch.start();
    run_->promise->start();
    const QFuture<void> future = run_->promise->future();
    // Compress starts as indeterminate, the other kinds at a fraction of 0; the observer's reports
    // adjust both fields later.
    _publish(state_.copyWith({.status = PdfToolStatus::running,
                              .progress = 0.0,
                              .indeterminate = state_.kind == PdfToolKind::compress,
                              .cancelling = false,
                              .startedAt = QDateTime::currentDateTime(),
                              .clearResults = true,
                              .clearError = true}));
    // Kind, files and options are gathered on this thread and the job is captured by value, so the
    // worker need not read state_.
    const PdfToolJob job{state_.kind, state_.files, state_.splitSpec, state_.compressionLevel};
    const quint64 generation = run_->generation;
    // The continuation gets this object as its context, so _finish runs on this object's thread,
    // where the state may be changed. The names and the observer are built now, before the job
    // starts.
    deps_.worker
        .run<PdfToolResult>(
            [service = &deps_.service, job, token = run_->token, names = _outputNames(),
             observer = _observer()] { return service->run(job, token, names, observer); })
        .then(this, [this, generation](ConversionWorker::Outcome<PdfToolResult> outcome) {
            _finish(generation, std::move(outcome));
        });
    return future;
}

void PdfToolsNotifier::_finish(quint64 generation,
                               ConversionWorker::Outcome<PdfToolResult> outcome) {
    if (!run_ || run_->generation != generation) {
        return;  // dismissed meanwhile
    }
    const Duration elapsed = fromNanoseconds(run_->stopwatch.nsecsElapsed());
    try {
        // Returns the result or throws what ended the job, so the catch clauses below sort the
        // endings into cancelled, failed and unexpected.
        const PdfToolResult result = ConversionWorker::unwrap(std::move(outcome));
        _publish(state_.copyWith({.status = PdfToolStatus::finished,
                                  .progress = 1.0,
                                  .indeterminate = false,
                                  .cancelling = false,
                                  .outputPaths = result.outputPaths,
                                  .outputBytes = result.outputBytes,
                                  .warnings = result.warnings,
                                  .elapsed = elapsed}));
        _record(elapsed, result, std::nullopt);
    } catch (const ConversionCancelledException&) {
        // Progress is not touched, so a cancelled run keeps the last value it reached, and no
        // error message is set.
        _publish(state_.copyWith({.status = PdfToolStatus::cancelled,
                                  .indeterminate = false,
                                  .cancelling = false,
                                  .elapsed = elapsed}));
        // With neither result nor error, the history entry is stored as failed and carries no
        // message.
        _record(elapsed, std::nullopt, std::nullopt);
    } catch (const ConversionException& error) {
        _publish(state_.copyWith({.status = PdfToolStatus::failed,
                                  .indeterminate = false,
                                  .cancelling = false,
                                  .errorMessage = error.displayMessage(),
                                  .elapsed = elapsed}));
        // The history gets message(), while the screen was given displayMessage().
        _record(elapsed, std::nullopt, error.message());
    } catch (const std::exception& error) {
        _failUnexpectedly(elapsed, QString::fromUtf8(error.what()));
    } catch (...) {
        _failUnexpectedly(elapsed, QStringLiteral("unknown error"));
    }
    // Comes last, so the end state is published and the history entry attempted before anyone
    // waiting on the future sees it finish.
    _endRun();
}

void PdfToolsNotifier::_failUnexpectedly(Duration elapsed, const QString& error) {
    _publish(state_.copyWith({.status = PdfToolStatus::failed,
                              .indeterminate = false,
                              .cancelling = false,
                              .errorMessage = QStringLiteral("Something went wrong: ") + error,
                              .elapsed = elapsed}));
    _record(elapsed, std::nullopt, error);
}

void PdfToolsNotifier::_record(Duration elapsed, const std::optional<PdfToolResult>& result,
                               const std::optional<QString>& error) {
    // The entry takes its name from the files in the state, and front() below needs at least one.
    if (state_.files.empty()) {
        return;
    }
    try {
        HistoryEntry entry;
        entry.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // A merge of three files is listed as "3 PDFs"; the other kinds use the first file's name.
        entry.inputName = state_.kind == PdfToolKind::merge
                              ? QStringLiteral("%1 PDFs").arg(state_.files.size())
                              : state_.files.front().name;
        entry.inputFormatId = QStringLiteral("pdf");
        entry.outputFormatId = QStringLiteral("pdf");
        entry.outputKind = MediaKind::document;
        entry.timestamp = QDateTime::currentDateTime();
        entry.sizeBefore = state_.inputBytes();
        entry.outcome = result ? HistoryOutcome::success : HistoryOutcome::failed;
        // A result without output paths still counts as a success, but its entry has no output
        // path and no size afterwards.
        if (result && !result->outputPaths.isEmpty()) {
            entry.outputPath = result->primaryPath();
            entry.sizeAfter = result->outputBytes;
        }
        // Integer division drops the remainder: a count of 2599 becomes 2.
        entry.elapsedMs = elapsed.count() / 1000;
        // A run without a result is entered with a file count of 1.
        entry.outputFileCount = result ? static_cast<int>(result->outputPaths.size()) : 1;
        entry.errorMessage = error;
        entry.operation = label(state_.kind);
        deps_.history.add(entry);
    } catch (...) {
        // A history that cannot be written never fails the run.
    }
}

void PdfToolsNotifier::cancel() {
    // This is only a request: the status stays running, with cancelling set, until the outcome
    // reaches _finish. That outcome can still be a success if the job was done before it noticed
    // the token. A second call changes nothing.
    if (state_.status != PdfToolStatus::running || state_.cancelling || !run_) {
        return;
    }
    _publish(state_.copyWith({.cancelling = true}));
    run_->token.cancel();
}

// Unlike cancel(), this does not wait for the outcome. Once run_ is empty, late reports and the
// late outcome fail the generation check, so a run dismissed while going leaves no history entry.
void PdfToolsNotifier::dismiss() {
    if (run_) {
        run_->token.cancel();
    }
    _endRun();
    startOver();
}

void PdfToolsNotifier::startOver() {
    // Only the kind is carried over; files, options, results and notice return to their defaults.
    // The output folder override lives outside the state and stays.
    PdfToolsState fresh;
    fresh.kind = state_.kind;
    _publish(std::move(fresh));
}

void PdfToolsNotifier::setOutputDirectoryOverride(std::optional<QString> directory) {
    // Read by _outputNames when a run starts, so a running job keeps its folder; an empty value
    // returns to the settings.
    outputDirectoryOverride_ = std::move(directory);
}
