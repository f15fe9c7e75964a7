#pragma once

#include <QString>
#include <QStringList>

// What a converter made of one input.
struct ConversionResult {
    QStringList outputPaths;  // every file written, in order; never empty
    qint64 outputBytes = 0;   // total size of all of them
    QStringList warnings;     // notes for the user about this file

    const QString& primaryPath() const { return outputPaths.first(); }

    bool operator==(const ConversionResult&) const = default;
};
