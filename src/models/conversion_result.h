#pragma once

#include <QString>
#include <QStringList>

#include "models/written_file.h"

// What a converter made of one input.
struct ConversionResult {
    QStringList outputPaths;  // every file written, in order; never empty
    qint64 outputBytes = 0;   // total size of all of them
    QStringList warnings;     // notes for the user about this file

    // The result of a conversion that wrote one file.
    static ConversionResult of(const WrittenFile& file, QStringList warnings = {}) {
        return {{file.path}, file.bytes, std::move(warnings)};
    }

    const QString& primaryPath() const { return outputPaths.first(); }

    bool operator==(const ConversionResult&) const = default;
};
