#include "utils/companion_program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace CompanionProgram {

namespace {

// The running program's folder. The command line looks for its full program before it has an
// application object, so the folder is then read where Qt itself reads it on Linux.
QString ownFolder() {
    if (QCoreApplication::instance() != nullptr) {
        return QCoreApplication::applicationDirPath();
    }
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
}

}  // namespace

QString find(const QString& name, const QStringList& moreFolders) {
    const QString own = ownFolder();
    const QStringList folders =
        QStringList{own, QDir(own).filePath(QStringLiteral("../libexec/ferrowick"))} + moreFolders;
    for (const QString& folder : folders) {
        const QFileInfo candidate(QDir(folder).filePath(name));
        if (candidate.isFile() && candidate.isExecutable()) {
            return QDir::cleanPath(candidate.absoluteFilePath());
        }
    }
    return {};
}

}  // namespace CompanionProgram
