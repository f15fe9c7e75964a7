#include "services/document/document_files.h"

#include <unistd.h>

#include <QFile>

#include "utils/conversion_exception.h"
#include "utils/staged_output.h"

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
    if (file.error() != QFileDevice::NoError) {
        failToRead(file);
    }
    return bytes;
}

DocumentFiles::Written DocumentFiles::write(const QString& path, const QByteArray& bytes) {
    StagedOutput output(path);
    QFile file(output.tempPath());
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
                         file.write(bytes) == bytes.size() && file.flush() &&
                         ::fsync(file.handle()) == 0;
    if (!written) {
        throw ConversionException(
            QStringLiteral("The converted file could not be saved."),
            QStringLiteral("Check that the output folder still exists and has free space."),
            file.errorString());
    }
    file.close();
    return {output.commit(), bytes.size()};
}
