#pragma once

#include <QObject>
#include <QStringList>
#include <optional>

#include "cli/batch_reporter.h"
#include "cli/terminal.h"
#include "state/service_registry.h"

// `ferrowick-convert --to FORMAT [--preset ID] [--options JSON] [--output-dir DIR] FILE...`:
// the same draft and queue the window drives, fed from the command line.
class ConvertCommand : public QObject {
    Q_OBJECT

public:
    struct Arguments {
        std::optional<QString> format;
        std::optional<QString> presetId;
        std::optional<QString> optionsJson;
        std::optional<QString> outputDirectory;
        std::optional<QString> ocrLanguages;  // "eng+deu"
        QStringList files;
    };

    ConvertCommand(ServiceRegistry& registry, Terminal& terminal, QObject* parent = nullptr);

    // Prepares the batch and starts it; raises UsageError for a mistake in the arguments or
    // when no file was accepted. finished() reports the exit code.
    void start(const Arguments& arguments);

    // Ctrl+C: stops the batch; the process then exits with 130.
    void interrupt();

Q_SIGNALS:
    void finished(int exitCode);

private:
    void _chooseFormatAndOptions(const Arguments& arguments);
    // The --ocr-lang value when every language it names is installed; raises UsageError
    // naming the missing ones and the installed ones otherwise.
    QString _checkedLanguages(const QString& requested);
    void _onRunEnded();

    ServiceRegistry& registry_;
    Terminal& terminal_;
    std::unique_ptr<BatchReporter> reporter_;
    bool interrupted_ = false;
};
