#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>

#include "cli/terminal.h"
#include "state/conversion_queue.h"

// Prints a batch as it runs: on a terminal a live line for the running file (which file of
// how many, a bar of the batch's progress, the file's percentage, speed and time), one line
// per ended file, each note once, and the headline at the end.
class BatchReporter : public QObject {
    Q_OBJECT

public:
    BatchReporter(const ConversionQueueNotifier& queue, Terminal& terminal,
                  QObject* parent = nullptr);

    // The headline of the ended batch ("All 3 converted" …).
    void printSummary();

private:
    void _onChanged();
    void _reportEnded(const ConversionTask& task);
    void _showLive(const ConversionTask& task);

    const ConversionQueueNotifier& queue_;
    Terminal& terminal_;
    QHash<QString, TaskStatus> lastStatus_;
    QHash<QString, QElapsedTimer> started_;
    QSet<QString> notesShown_;
};
