#pragma once

#include <QElapsedTimer>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <memory>
#include <optional>
#include <vector>

#include "models/conversion_queue_state.h"
#include "models/conversion_result.h"
#include "services/conversion/conversion_worker.h"
#include "services/conversion/converter_service.h"
#include "services/desktop/file_service.h"
#include "services/desktop/share_service.h"
#include "state/history_notifier.h"
#include "state/settings_notifier.h"
#include "utils/cancel_token.h"

// Runs one batch: each file converted in turn on the conversion worker, with live progress,
// cancellation, retry of failed files and a history entry for every ended file. All state
// changes happen on the thread that owns this object.
class ConversionQueueNotifier : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        FileService& files;
        ConverterService& converters;
        SettingsNotifier& settings;
        HistoryNotifier& history;
        ShareService& share;
        ConversionWorker& worker;
    };

    explicit ConversionQueueNotifier(Dependencies dependencies, QObject* parent = nullptr);
    ~ConversionQueueNotifier() override;

    const ConversionQueueState& state() const { return state_; }
    bool isRunning() const { return state_.status == QueueStatus::running; }

    // A new batch, ready to start.
    void prepare(const std::vector<FileInfo>& files, const ConversionOptions& options,
                 const QString& outputFormatId);

    // Runs the batch; the future finishes when the run has ended.
    QFuture<void> start();

    // Stops the batch: the running file ends as cancelled, the rest are not started.
    void cancel();

    // Puts the failed files back in line; call start() to run them.
    void retryFailed();

    // Forgets the batch.
    void dismiss();

    // Writes this session's outputs into a folder of its own instead of the one the settings
    // choose, without changing the settings (the command line's --output-dir).
    void setOutputDirectoryOverride(std::optional<QString> directory);

    // Recognises this session's text with these languages ("eng+deu") instead of the
    // settings' choice, without changing the settings (the command line's --ocr-lang).
    void setOcrLanguagesOverride(std::optional<QString> languages);

Q_SIGNALS:
    void changed();

private:
    void _publish(ConversionQueueState next);
    void _update(const QString& taskId, const ConversionTask::Changes& changes);
    void _runNext();
    void _runTask(const ConversionTask& task);
    bool _isCurrentRun(quint64 generation) const { return run_ && run_->generation == generation; }
    void _taskSucceeded(const QString& taskId, const ConversionResult& result,
                        const AppSettings& settings, qint64 elapsedNs);
    void _taskFailed(const QString& taskId, std::exception_ptr error, qint64 elapsedNs);
    void _finishRun();
    void _record(const ConversionTask& task, const std::optional<ConversionResult>& result,
                 const std::optional<QString>& errorText);
    void _maybeOpenAfterConvert(const AppSettings& settings, const ConversionResult& result);
    std::vector<ConversionTask> _markUnrunCancelled() const;
    const ConversionTask* _find(const QString& taskId) const;

    Dependencies deps_;
    ConversionQueueState state_;
    std::optional<QString> outputDirectoryOverride_;
    std::optional<QString> ocrLanguagesOverride_;

    // The run in progress: its token, the task list as it was when it started, where it is,
    // and the promise its caller waits on. A dismissed run is forgotten; results that arrive
    // for it afterwards are dropped by generation.
    struct Run {
        quint64 generation = 0;
        CancelToken token;
        std::vector<ConversionTask> order;
        std::size_t next = 0;
        std::shared_ptr<QPromise<void>> promise;
    };
    std::optional<Run> run_;
    quint64 generations_ = 0;
    void _endRun();
};
