/*
 * Runs a batch of conversions one file at a time and publishes its state after each step.
 * prepare() builds the tasks, start() opens a run, and _runNext() hands each unfinished task to
 * _runTask(), whose continuation records the outcome and calls _runNext() again until _finishRun()
 * closes the run. Conversions execute on the worker, while state_ and run_ are changed on this
 * object's thread, which progress reports reach as queued calls. run_ exists only while a batch is
 * under way, and its generation tells a late continuation whether its batch is still the current
 * one.
 */
#include "state/conversion_queue.h"

#include <QThreadPool>
#include <QUuid>
#include <QtConcurrent>

#include "models/format_registry.h"
#include "utils/conversion_exception.h"

ConversionQueueNotifier::ConversionQueueNotifier(Dependencies dependencies, QObject* parent)
    : QObject(parent), deps_(dependencies) {}

ConversionQueueNotifier::~ConversionQueueNotifier() {
    // Cancelling comes before the wait below, so that the wait need not last for the rest of a
    // long conversion.
    if (run_) {
        run_->token.cancel();
        deps_.converters.cancelNativeWork();
    }
    // The worker's callbacks post to this object: let the running job end before it goes.
    deps_.worker.waitForIdle();
    _endRun();
}

// Completes the future that start() returned and drops the run. It may be called without a run,
// and does nothing then.
void ConversionQueueNotifier::_endRun() {
    if (run_ && run_->promise) {
        run_->promise->finish();
    }
    run_.reset();
}

void ConversionQueueNotifier::_publish(ConversionQueueState next) {
    state_ = std::move(next);
    Q_EMIT changed();
}

// The pointer leads into state_.tasks, so it holds only until the next _publish() replaces the
// list; use it at once and do not keep it.
const ConversionTask* ConversionQueueNotifier::_find(const QString& taskId) const {
    for (const auto& task : state_.tasks) {
        if (task.id == taskId) {
            return &task;
        }
    }
    return nullptr;
}

// An id that is not in the list changes no task. That is what happens to progress reports still
// queued from a replaced batch, because prepare() gives every task a fresh id.
void ConversionQueueNotifier::_update(const QString& taskId,
                                      const ConversionTask::Changes& changes) {
    // Progress reports arrive many times per file: the one task changes where it stands,
    // rather than each report copying every task of a long batch (several times over).
    for (auto& task : state_.tasks) {
        if (task.id == taskId) {
            task = task.copyWith(changes);
        }
    }
    Q_EMIT changed();
}

void ConversionQueueNotifier::prepare(const std::vector<FileInfo>& files,
                                      const ConversionOptions& options,
                                      const QString& outputFormatId) {
    if (run_) {
        // A new batch replaces a running one: stop it first, as dismiss() does.
        run_->token.cancel();
        deps_.converters.cancelNativeWork();
        _endRun();
    }
    ConversionQueueState next;
    for (const FileInfo& file : files) {
        ConversionTask task;
        // The id, not the file, identifies a task, so the same file listed twice gives two tasks
        // with separate progress.
        task.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        task.input = file;
        task.outputFormatId = outputFormatId;
        next.tasks.push_back(std::move(task));
    }
    next.status = QueueStatus::ready;
    next.outputFormatId = outputFormatId;
    next.options = options;
    _publish(std::move(next));
}

QFuture<void> ConversionQueueNotifier::start() {
    // The caller gets a future that is already finished, so waiting on it cannot hang. While a
    // batch runs this is not that batch's future.
    if (isRunning() || state_.tasks.empty()) {
        QPromise<void> done;
        done.start();
        done.finish();
        return done.future();
    }
    // The run works through its own copy of the task list. Its statuses are those at the start,
    // and _runNext() uses them to decide what to skip; live statuses are kept in state_.
    run_ = Run{++generations_, CancelToken(), state_.tasks, 0, std::make_shared<QPromise<void>>()};
    run_->promise->start();
    // Taken before _runNext(), which can finish the whole batch before it returns, for instance
    // when every file fails its preparation; run_ is empty by then.
    const QFuture<void> future = run_->promise->future();
    _publish(state_.copyWith({.status = QueueStatus::running,
                              .startedAt = QDateTime::currentDateTime(),
                              .cancelling = false,
                              .clearError = true}));
    _runNext();
    return future;
}

// Needs an open run. The token is checked between files, so after a cancel no further file is
// started.
void ConversionQueueNotifier::_runNext() {
    while (run_->next < run_->order.size()) {
        if (run_->token.isCancelled()) {
            break;
        }
        // Copied, because a failure during preparation can end the run inside _runTask() and free
        // the list this task comes from. For the same reason run_ must not be touched after that
        // call.
        const ConversionTask task = run_->order[run_->next++];
        // Only completed tasks are skipped, so a restarted batch repeats the cancelled ones as
        // well as those that retryFailed() queued again.
        if (task.status == TaskStatus::completed) {
            continue;
        }
        _runTask(task);
        return;  // the task's continuation comes back here
    }
    _finishRun();
}

void ConversionQueueNotifier::_finishRun() {
    // Read first, since _endRun() discards the token. A cancel during the last file marks the
    // queue as cancelled even if that file still completes.
    const bool cancelled = run_->token.isCancelled();
    // The run is closed before the outcome is published, so a listener that prepares a new batch
    // on changed() finds no run left to cancel.
    _endRun();
    if (cancelled) {
        _publish(state_.copyWith({.tasks = _markUnrunCancelled(),
                                  .status = QueueStatus::cancelled,
                                  .cancelling = false}));
    } else {
        _publish(state_.copyWith({.status = QueueStatus::finished, .cancelling = false}));
    }
}

void ConversionQueueNotifier::_runTask(const ConversionTask& task) {
    // Read afresh for each file: a setting changed during a batch applies from the next file on,
    // and this file keeps its copy to the end.
    const AppSettings settings = deps_.settings.current();
    const QString taskId = task.id;
    _update(taskId, {.status = TaskStatus::running, .progress = 0.0, .clearError = true});
    QElapsedTimer stopwatch;
    stopwatch.start();

    ConversionRequest request;
    // Covers the preparation only. An unreadable input or an unknown format fails this one task,
    // and the batch goes on with the next.
    try {
        deps_.files.assertReadable(task.input);
        const FormatSpec* spec = FormatRegistry::spec(task.outputFormatId);
        if (spec == nullptr) {
            throw ConversionException(
                QStringLiteral("Unknown output format \"%1\".").arg(task.outputFormatId));
        }
        // An override replaces both settings, the directory and the location; otherwise a location
        // other than custom in the settings could apply to the overriding directory.
        const bool overridden = outputDirectoryOverride_.has_value();
        const QString plannedOutput = deps_.files.buildOutputPath(
            overridden ? outputDirectoryOverride_ : settings.customOutputDirectory, task.input,
            overridden ? OutputLocation::custom : settings.outputLocation, *spec);
        deps_.files.ensureParentExists(plannedOutput);

        request.input = task.input;
        request.outputFormatId = task.outputFormatId;
        request.options = state_.options;
        request.outputPath = plannedOutput;
        request.tempDirectory = deps_.files.tempDirectory();
        request.cancelToken = run_->token;
        request.ocrPageLimit = ConversionRequest::defaultOcrPageLimit;
        request.ocrLanguages = ocrLanguagesOverride_.value_or(settings.ocrLanguages);
        // Called on the worker; the reports cross to this thread as queued calls. The worker
        // is drained before this object is destroyed, so `this` outlives every call.
        request.onProgress = [this, taskId](std::optional<double> fraction) {
            // A report without a value leaves the last known progress standing instead of
            // resetting it.
            if (!fraction) {
                return;
            }
            QMetaObject::invokeMethod(
                this, [this, taskId, value = *fraction] { _update(taskId, {.progress = value}); },
                Qt::QueuedConnection);
        };
        request.onSpeed = [this, taskId](std::optional<double> speed) {
            if (!speed) {
                return;
            }
            QMetaObject::invokeMethod(
                this, [this, taskId, value = *speed] { _update(taskId, {.speed = value}); },
                Qt::QueuedConnection);
        };
    } catch (...) {
        _taskFailed(taskId, std::current_exception(), stopwatch.nsecsElapsed());
        _runNext();
        return;
    }

    ConverterService* converters = &deps_.converters;
    // Kept by value for the continuation. By the time it runs, run_ may be empty or belong to a
    // newer batch, so checking that a run exists would not be enough.
    const quint64 generation = run_->generation;
    deps_.worker
        .run<ConversionResult>([converters, request] { return converters->convert(request); })
        .then(this, [this, taskId, settings, stopwatch,
                     generation](ConversionWorker::Outcome<ConversionResult> outcome) {
            if (!_isCurrentRun(generation)) {
                return;  // the batch was dismissed meanwhile
            }
            const qint64 elapsed = stopwatch.nsecsElapsed();
            try {
                // A failed conversion surfaces here as an exception, so failures from the worker
                // and from the preparation above both go through _taskFailed().
                const ConversionResult result = ConversionWorker::unwrap(std::move(outcome));
                _taskSucceeded(taskId, result, settings, elapsed);
            } catch (...) {
                _taskFailed(taskId, std::current_exception(), elapsed);
            }
            _runNext();
        });
}

void ConversionQueueNotifier::_taskSucceeded(const QString& taskId, const ConversionResult& result,
                                             const AppSettings& settings, qint64 elapsedNs) {
    _update(taskId, {.status = TaskStatus::completed,
                     .progress = 1.0,
                     .outputPath = result.primaryPath(),
                     .outputSizeBytes = result.outputBytes,
                     .elapsed = fromNanoseconds(elapsedNs),
                     .outputFileCount = static_cast<int>(result.outputPaths.size()),
                     .warnings = result.warnings});
    // Looked up after the update, so the history entry is made from the task with its final
    // status, size and time.
    if (const ConversionTask* task = _find(taskId)) {
        _record(*task, result, std::nullopt);
    }
    _maybeOpenAfterConvert(settings, result);
}

// Sorts the error by type into a cancelled or a failed task and then records it. The caller goes
// on to the next file, so one failure does not stop the batch.
void ConversionQueueNotifier::_taskFailed(const QString& taskId, std::exception_ptr error,
                                          qint64 elapsedNs) {
    // Nothing is deleted here. Converters write through StagedOutput, so a failed or
    // cancelled file never reaches its planned name and its partial file is already gone;
    // whatever is found under that name now was put there by someone else (a second
    // instance, ferrowick-convert finishing the same name first) and is theirs to keep.
    const Duration elapsed = fromNanoseconds(elapsedNs);
    // Stays empty for a cancelled task, which is recorded without an error text.
    std::optional<QString> historyError;
    try {
        std::rethrow_exception(error);
    } catch (const ConversionCancelledException&) {
        _update(taskId, {.status = TaskStatus::cancelled, .elapsed = elapsed});
    } catch (const ConversionException& failure) {
        _update(taskId, {.status = TaskStatus::failed,
                         .errorMessage = failure.displayMessage(),
                         .elapsed = elapsed});
        // The history gets message(), while the task shows displayMessage().
        historyError = failure.message();
    } catch (const std::exception& failure) {
        const QString text = QString::fromUtf8(failure.what());
        _update(taskId, {.status = TaskStatus::failed,
                         .errorMessage = QStringLiteral("Something went wrong: ") + text,
                         .elapsed = elapsed});
        historyError = text;
    } catch (...) {
        const QString text = QStringLiteral("unknown error");
        _update(taskId, {.status = TaskStatus::failed,
                         .errorMessage = QStringLiteral("Something went wrong: ") + text,
                         .elapsed = elapsed});
        historyError = text;
    }
    if (const ConversionTask* task = _find(taskId)) {
        _record(*task, std::nullopt, historyError);
    }
}

// With an error text, the entry built from the task has its message replaced by that text before
// it is added.
void ConversionQueueNotifier::_record(const ConversionTask& task,
                                      const std::optional<ConversionResult>& result,
                                      const std::optional<QString>& errorText) {
    try {
        HistoryEntry entry = HistoryService::fromTask(task, result);
        if (errorText) {
            entry = entry.withErrorMessage(errorText);
        }
        deps_.history.add(entry);
    } catch (...) {
        // A history that cannot be written never fails the batch.
    }
}

void ConversionQueueNotifier::_maybeOpenAfterConvert(const AppSettings& settings,
                                                     const ConversionResult& result) {
    // Opens a result only when it is a single file; a conversion that wrote several, or none,
    // opens nothing.
    if (!settings.autoOpenAfterConvert || result.outputPaths.size() != 1) {
        return;
    }
    // The opener may take a moment to answer; the outcome is not shown, so do not wait.
    ShareService* share = &deps_.share;
    const QString path = result.primaryPath();
    (void)QtConcurrent::run(QThreadPool::globalInstance(),
                            [share, path] { share->openFile(path); });
}

// Completed and failed tasks keep their outcome. If two of five files are completed, one has
// failed and two are queued, only the last two become cancelled.
std::vector<ConversionTask> ConversionQueueNotifier::_markUnrunCancelled() const {
    std::vector<ConversionTask> tasks = state_.tasks;
    for (auto& task : tasks) {
        if (task.status == TaskStatus::queued || task.status == TaskStatus::running) {
            task = task.copyWith({.status = TaskStatus::cancelled});
        }
    }
    return tasks;
}

// Only asks the run to stop. The run stays open until the current file's continuation reaches
// _runNext(), which sees the token and finishes the batch as cancelled; until then the cancelling
// flag makes further calls do nothing.
void ConversionQueueNotifier::cancel() {
    if (!isRunning() || state_.cancelling || !run_) {
        return;
    }
    // Set before the native work is stopped, so that a conversion broken off by that stop finds
    // its token already cancelled.
    run_->token.cancel();
    _publish(state_.copyWith({.cancelling = true}));
    deps_.converters.cancelNativeWork();
}

// Only puts the failed tasks back in the queue, under their old ids; start() has to be called to
// run them.
void ConversionQueueNotifier::retryFailed() {
    std::vector<ConversionTask> tasks = state_.tasks;
    for (auto& task : tasks) {
        if (task.status == TaskStatus::failed) {
            task =
                task.copyWith({.status = TaskStatus::queued, .progress = 0.0, .clearError = true});
        }
    }
    _publish(state_.copyWith(
        {.tasks = std::move(tasks), .status = QueueStatus::ready, .cancelling = false}));
}

// Unlike cancel(), this does not wait for the current file: the future finishes and the list
// empties at once. The continuation of a file still converting then finds its generation out of
// date and returns, so its outcome is not recorded in the history.
void ConversionQueueNotifier::dismiss() {
    if (run_) {
        run_->token.cancel();
        deps_.converters.cancelNativeWork();
    }
    _endRun();
    _publish(ConversionQueueState{});
}

// Read when each file is prepared, so a change in the middle of a batch affects the files not yet
// started. Passing no value returns to the directory and location from the settings.
void ConversionQueueNotifier::setOutputDirectoryOverride(std::optional<QString> directory) {
    outputDirectoryOverride_ = std::move(directory);
}

// Takes effect from the next file prepared, and no value falls back to the languages in the
// settings.
void ConversionQueueNotifier::setOcrLanguagesOverride(std::optional<QString> languages) {
    ocrLanguagesOverride_ = std::move(languages);
}
