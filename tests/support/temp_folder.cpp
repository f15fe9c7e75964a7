/*
 * Sets up a temporary folder and puts files and subfolders into it, raising when the folder or a
 * file cannot be made.
 */
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

TempFolder::TempFolder() {
    if (!dir_.isValid()) {
        throw std::runtime_error("could not create a temporary folder");
    }
}

QString TempFolder::write(const QString& name, const QByteArray& bytes) const {
    const QString path = filePath(name);
    // Parent folders must exist before the file is opened, so a name like "a/b.txt" works;
    // existing ones are left alone.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        throw std::runtime_error("could not write fixture " + path.toStdString());
    }
    return path;
}

QString TempFolder::makeFolder(const QString& name) const {
    const QString path = filePath(name);
    QDir().mkpath(path);
    return path;
}
