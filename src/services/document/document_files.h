#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reads of the document converters' inputs.
class DocumentFiles {
public:
    // Raises UnreadableInputException when the file cannot be read.
    static QByteArray readAll(const QString& path);
};
