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

// Next to the program in a build, ../libexec/ferrowick once installed.
QStringList ownFolders() {
    const QString own = ownFolder();
    return {own, QDir(own).filePath(QStringLiteral("../libexec/ferrowick"))};
}

// The first file called `name` in `folders` that `usable` accepts; empty when none is.
template <typename Usable>
QString firstIn(const QStringList& folders, const QString& name, Usable usable) {
    for (const QString& folder : folders) {
        const QFileInfo candidate(QDir(folder).filePath(name));
        if (candidate.isFile() && usable(candidate)) {
            return QDir::cleanPath(candidate.absoluteFilePath());
        }
    }
    return {};
}

}  // namespace

QString find(const QString& name, const QStringList& moreFolders) {
    return firstIn(ownFolders() + moreFolders, name,
                   [](const QFileInfo& file) { return file.isExecutable(); });
}

QString findModule(const QString& name) {
    return firstIn(ownFolders(), name, [](const QFileInfo& file) { return file.isReadable(); });
}

}  // namespace CompanionProgram
