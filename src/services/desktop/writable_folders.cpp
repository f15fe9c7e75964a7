#include "services/desktop/writable_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTemporaryFile>

WritableFolders::WritableFolders(std::chrono::milliseconds memory, Probe probe)
    : memory_(memory), probe_(std::move(probe)) {}

bool WritableFolders::isWritable(const QString& folder) {
    if (!QFileInfo(folder).isDir()) {
        return false;
    }
    {
        const QMutexLocker lock(&mutex_);
        const auto known = confirmed_.constFind(folder);
        if (known != confirmed_.cend() && known->elapsed() < memory_.count()) {
            return true;
        }
    }
    // Probed without the lock: folders on a slow disk must not hold up questions about others.
    if (!probe_(folder)) {
        return false;
    }
    const QMutexLocker lock(&mutex_);
    confirmed_[folder].start();
    return true;
}

bool WritableFolders::probe(const QString& folder) {
    if (!QFileInfo(folder).isDir()) {
        return false;
    }
    // A unique name: a probe left by a killed run, or one made by another instance at the same
    // moment, must not make the folder look read-only.
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral(".ferrowick_write_test_XXXXXX")));
    if (!file.open()) {
        return false;
    }
    const bool written = file.write(QByteArray(1, '\0')) == 1 && file.flush();
    file.close();
    return written;
}
