#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <optional>

#include "cli/terminal.h"
#include "models/pdf_compression_level.h"
#include "models/pdf_split_spec.h"
#include "models/pdf_tools_state.h"
#include "state/service_registry.h"

// `ferrowick-convert merge|split|compress …`: the PDF tools, driven through the same state
// holder as the PDF tools screen, so names, notes and history are the same.
class PdfToolCommand : public QObject {
    Q_OBJECT

public:
    struct Arguments {
        PdfToolKind kind = PdfToolKind::merge;
        QStringList files;
        std::optional<PdfSplitSpec> splitSpec;
        std::optional<PdfCompressionLevel> level;
        std::optional<QString> outputDirectory;
    };

    PdfToolCommand(ServiceRegistry& registry, Terminal& terminal, QObject* parent = nullptr);

    // Raises UsageError for a mistake in the arguments or when the tool cannot run with the
    // files given. finished() reports the exit code.
    void start(const Arguments& arguments);
    void interrupt();

Q_SIGNALS:
    void finished(int exitCode);

private:
    void _showLive();
    void _onRunEnded();

    ServiceRegistry& registry_;
    Terminal& terminal_;
    QElapsedTimer stopwatch_;
    bool interrupted_ = false;
};
