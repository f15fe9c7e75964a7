#pragma once

#include <QString>
#include <QStringList>

// What one run of a PDF tool wrote.
struct PdfToolResult {
    QStringList outputPaths;  // every file written, in order
    qint64 outputBytes = 0;   // their total size
    QStringList warnings;     // the notes shown with the result

    const QString& primaryPath() const { return outputPaths.first(); }

    bool operator==(const PdfToolResult&) const = default;
};
