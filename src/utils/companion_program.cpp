#include "utils/companion_program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace CompanionProgram {

QString find(const QString& name, const QStringList& moreFolders) {
    const QString own = QCoreApplication::applicationDirPath();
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
