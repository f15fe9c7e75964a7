/*
 * Resolves a folder name against the working directory, creates it with missing parents and tests
 * it before a run starts.
 */
#include "cli/output_folder.h"

#include <QDir>
#include <QFileInfo>

#include "cli/usage_error.h"
#include "services/desktop/file_service.h"

QString usableOutputFolder(const QString& given) {
    const QString absolute = QFileInfo(given).absoluteFilePath();
    QDir().mkpath(absolute);
    if (!FileService::isWritable(absolute)) {
        throw UsageError(QStringLiteral("cannot write to the folder \"%1\"").arg(given));
    }
    return absolute;
}
