#pragma once

#include <QElapsedTimer>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <memory>
#include <optional>

#include "models/pdf_tool_result.h"
#include "models/pdf_tools_state.h"
#include "services/conversion/conversion_worker.h"
#include "services/desktop/file_service.h"
#include "services/pdf_tools/pdf_tools_engine.h"
#include "state/history_notifier.h"
#include "state/settings_notifier.h"
#include "utils/cancel_token.h"

// The PDF tools: the chosen tool with its files and options, one run at a time on a worker
// thread, its progress, result or failure, and a history entry for every run.
class PdfToolsNotifier : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        FileService& files;
        PdfToolsEngine& service;
        SettingsNotifier& settings;
        HistoryNotifier& history;
        ConversionWorker& worker;
    };

    explicit PdfToolsNotifier(Dependencies dependencies, QObject* parent = nullptr);
    ~PdfToolsNotifier() override;

    const PdfToolsState& state() const { return state_; }

    void setKind(PdfToolKind kind);
    void pickFiles();
    void addPaths(const QStringList& paths);
    void removeFile(const QString& path);
    void clearFiles();
    void reorder(int from, int to);
    void setSplitSpec(const PdfSplitSpec& spec);
    void setCompressionLevel(PdfCompressionLevel level);
    void clearNotice();

    // Runs the chosen tool; the future finishes when the run has ended. Nothing happens while
    // a run is going or the tool cannot run.
    QFuture<void> run();
    void cancel();
    void dismiss();
    void startOver();

    // Writes this session's outputs into a folder of its own instead of the one the settings
    // choose, without changing the settings (the command line's --output-dir).
    void setOutputDirectoryOverride(std::optional<QString> directory);

Q_SIGNALS:
    void changed();

private:
    void _publish(PdfToolsState next);
    void _accept(const std::vector<FileInfo>& files, int skipped);
    void _finish(quint64 generation, ConversionWorker::Outcome<PdfToolResult> outcome);
    // A failure outside the exception family: shown with its own text and recorded.
    void _failUnexpectedly(Duration elapsed, const QString& error);
    void _record(Duration elapsed, const std::optional<PdfToolResult>& result,
                 const std::optional<QString>& error);
    void _endRun();
    PdfToolsEngine::OutputNames _outputNames() const;
    PdfToolsEngine::RunObserver _observer();

    Dependencies deps_;
    PdfToolsState state_;
    std::optional<QString> outputDirectoryOverride_;

    struct Run {
        quint64 generation = 0;
        CancelToken token;
        QElapsedTimer stopwatch;
        std::shared_ptr<QPromise<void>> promise;
    };
    std::optional<Run> run_;
    quint64 generations_ = 0;
};
