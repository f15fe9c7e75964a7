/*
 * Collects file paths from the command line and passes them between processes through a text file
 * with one path per line. A launch calls forwardToRunningInstance first: it either takes the lock
 * and becomes the running instance, or appends its paths to the spool. The running instance polls
 * drainForwardedPaths to pick them up. Paths are checked on arrival, so a file deleted in between
 * is dropped.
 */
#include "services/desktop/launch_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString defaultSpoolFolder() {
    const QString appData = qEnvironmentVariable("APPDATA");
    if (!appData.isEmpty()) {
        return QDir(appData).filePath(QStringLiteral("Ferrowick"));
    }
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

bool isRegularFile(const QString& path) {
    return QFileInfo(path).isFile();
}

}  // namespace

LaunchService::LaunchService() : LaunchService(defaultSpoolFolder()) {}

LaunchService::LaunchService(QString spoolFolder) : spoolFolder_(std::move(spoolFolder)) {}

LaunchService::~LaunchService() = default;

QStringList LaunchService::pathsFromArguments(const QStringList& arguments) {
    QStringList paths;
    for (const QString& argument : arguments) {
        const QString path = argument.trimmed();
        if (path.isEmpty() || path.startsWith(QLatin1Char('-')) || !isRegularFile(path)) {
            continue;
        }
        paths.append(path);
    }
    return paths;
}

QStringList LaunchService::parseSpoolLines(const QStringList& lines) {
    QStringList paths;
    for (const QString& line : lines) {
        const QString path = line.trimmed();
        if (!path.isEmpty() && isRegularFile(path)) {
            paths.append(path);
        }
    }
    return paths;
}

std::optional<QString> LaunchService::spoolPath() const {
    if (spoolFolder_.isEmpty()) {
        return std::nullopt;
    }
    return QDir(spoolFolder_).filePath(QStringLiteral("launch-spool.txt"));
}

QStringList LaunchService::drainForwardedPaths() const {
    const auto spool = spoolPath();
    if (!spool || !QFileInfo::exists(*spool)) {
        return {};
    }
    // Moving the spool first means a spool is read by one drain only, and a launch that
    // writes meanwhile starts a fresh spool for the next poll.
    const QString processing = *spool + QStringLiteral(".processing");
    if (QFileInfo::exists(processing) || !QFile::rename(*spool, processing)) {
        return {};
    }
    QFile file(processing);
    if (!file.open(QIODevice::ReadOnly)) {
        QFile::remove(processing);
        return {};
    }
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    QFile::remove(processing);
    // Each written line ends in a newline, so "/a\n/b\n" splits into "/a", "/b" and an empty
    // piece, which parseSpoolLines drops.
    return parseSpoolLines(text.split(QLatin1Char('\n')));
}

bool LaunchService::forwardToRunningInstance(const QStringList& paths) {
    const auto spool = spoolPath();
    if (!spool || !QDir().mkpath(spoolFolder_)) {
        return false;
    }
    auto lock =
        std::make_unique<QLockFile>(QDir(spoolFolder_).filePath(QStringLiteral("instance.lock")));
    // Zero turns off expiry by age. With the default of 30 seconds, an instance that runs longer
    // could have its lock treated as stale.
    lock->setStaleLockTime(0);
    if (lock->tryLock(100)) {
        // Kept in a member because destroying a QLockFile releases it; the lock must last as long
        // as this service.
        instanceLock_ = std::move(lock);
        return false;
    }
    // Any other error, such as a folder that forbids creating the lock, does not show that another
    // instance exists, so this process carries on by itself.
    if (lock->error() != QLockFile::LockFailedError) {
        return false;
    }
    QFile file(*spool);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return false;
    }
    // Made absolute here because the reading process may have a different working directory.
    for (const QString& path : paths) {
        file.write((QFileInfo(path).absoluteFilePath() + QLatin1Char('\n')).toUtf8());
    }
    file.close();
    return true;
}
