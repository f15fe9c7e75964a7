#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reads and writes of the document converters. Outputs go through StagedOutput,
// so a file appears under its final name only when complete and never replaces another.
class DocumentFiles {
public:
    struct Written {
        QString path;  // where the file ended up (the next free name if the planned one was taken)
        qint64 bytes = 0;
    };

    // Raises UnreadableInputException when the file cannot be read.
    static QByteArray readAll(const QString& path);

    // Writes the bytes to a staged sibling, flushes them to disk and moves the file into place.
    // Raises ConversionException when the file cannot be written.
    static Written write(const QString& path, const QByteArray& bytes);
};
