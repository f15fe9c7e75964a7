#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <optional>

class PdfToolsEngine;

// How many pages each PDF on the PDF tools screen has, read once per path off the UI thread and
// kept for the run, so a large or damaged document never stalls the window. counted() tells the
// watchers that an answer arrived.
class PdfPageCounts : public QObject {
    Q_OBJECT

public:
    // Outer none: not known yet. Inner none: the file cannot be read as a PDF.
    using Answer = std::optional<std::optional<int>>;

    explicit PdfPageCounts(const PdfToolsEngine& service, QObject* parent = nullptr);
    ~PdfPageCounts() override;

    // The answer when it is known; otherwise starts reading the file (once) and answers none.
    Answer pageCount(const QString& path);

Q_SIGNALS:
    void counted(const QString& path);

private:
    const PdfToolsEngine& service_;
    QMutex mutex_;
    QHash<QString, std::optional<int>> counts_;
    QSet<QString> pending_;
    // A pool of its own, so going away waits only for its own readers.
    QThreadPool pool_;
};
