/*
 * Stores each text value as a UTF-8 file named after its key, all in one folder. Reading, writing
 * and removing build the path the same way, so they meet at the same file, and only writing
 * creates the folder.
 */
#include "services/stores/preferences_store.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

PreferencesStore::PreferencesStore()
    : PreferencesStore(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)) {}

PreferencesStore::PreferencesStore(QString folder) : folder_(std::move(folder)) {}

QString PreferencesStore::pathFor(const QString& key) const {
    // Keys are our own constants ("ferrowick.settings.v1"), never outside input; a separator
    // in one would still stay inside the folder.
    QString name = key;
    // Keys "a/b" and "a_b" both become "a_b.json", so keys must not differ in that character
    // alone.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QDir(folder_).filePath(name + QStringLiteral(".json"));
}

std::optional<QString> PreferencesStore::read(const QString& key) const {
    QFile file(pathFor(key));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return QString::fromUtf8(file.readAll());
}

bool PreferencesStore::write(const QString& key, const QString& text) const {
    if (!QDir().mkpath(folder_)) {
        return false;
    }
    QSaveFile file(pathFor(key));
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    // The count is in UTF-8 bytes, not characters: "é" is one character but two bytes. After a
    // short write, cancelWriting keeps the incomplete text from replacing the stored value.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool PreferencesStore::remove(const QString& key) const {
    const QString path = pathFor(key);
    // A key that was never stored counts as removed, so clearing twice succeeds.
    return !QFile::exists(path) || QFile::remove(path);
}
