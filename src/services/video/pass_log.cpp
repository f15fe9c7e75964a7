/*
 * Owns the path prefix of a conversion's pass statistics and deletes the files under it, at the
 * latest on destruction.
 */
#include "services/video/pass_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "services/conversion/temporary_file.h"

PassLog::PassLog(const ConversionRequest& request)
    : prefix_(TemporaryFile::pathFor(request, QStringLiteral("video_pass_"),
                                     QStringLiteral("stats"))) {}

PassLog::~PassLog() {
    remove();
}

void PassLog::remove() {
    const QFileInfo prefix(prefix_);
    const QDir folder = prefix.dir();
    // The prefix is only the start of the names, hence the wildcard; without Hidden, entryList
    // would leave hidden files behind.
    const QStringList written =
        folder.entryList({prefix.fileName() + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    for (const QString& name : written) {
        QFile::remove(folder.filePath(name));
    }
}
