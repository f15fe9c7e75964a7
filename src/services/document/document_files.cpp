/*
 * Reads a whole file into memory, turning a failed open or read into one exception.
 */
#include "services/document/document_files.h"

#include <QFile>

#include "utils/conversion_exception.h"

namespace {

[[noreturn]] void failToRead(const QFile& file) {
    throw UnreadableInputException(QStringLiteral("The source file could not be read."),
                                   QStringLiteral("Check that you have permission to open it."),
                                   file.errorString());
}

}  // namespace

QByteArray DocumentFiles::readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        failToRead(file);
    }
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got before an error, so without this check a partly read file
    // would pass as complete.
    if (file.error() != QFileDevice::NoError) {
        failToRead(file);
    }
    return bytes;
}
