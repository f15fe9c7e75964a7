#include "services/conversion/staged_output.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>

#include "services/conversion/output_naming.h"
#include "utils/conversion_exception.h"
#include "utils/helpers.h"

namespace {

// rename(2) replaces silently; RENAME_NOREPLACE makes the kernel refuse instead, so a file
// that appeared under the final name after the name was chosen is never lost.
bool moveWithoutReplacing(const QString& from, const QString& to, int* error) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0) {
        return true;
    }
    *error = errno;
    if (errno == EINVAL || errno == ENOSYS) {
        // File systems without RENAME_NOREPLACE: a hard link fails on an existing target too.
        if (::link(source.constData(), target.constData()) == 0) {
            ::unlink(source.constData());
            return true;
        }
        *error = errno;
    }
    return false;
}

// Whether the process that wrote a staged file is still running (and may still finish it).
bool writerAlive(qint64 pid) {
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() &&
           (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// Staged files of a run that was killed (SIGKILL, power loss) are removed the next time a
// conversion writes into the same folder, once per folder and process.
void removeAbandoned(const QString& folder) {
    static std::mutex mutex;
    static QSet<QString> swept;
    {
        const std::lock_guard lock(mutex);
        if (swept.contains(folder)) {
            return;
        }
        swept.insert(folder);
    }
    // ".{name}.{time stamp}.{writer's pid}.part", then the output's extension if any.
    static const QRegularExpression staged(
        QStringLiteral("^\\..+\\.[0-9a-z]+\\.([0-9]+)\\.part(\\.[^.]+)?$"));
    const QDir dir(folder);
    const QStringList entries =
        dir.entryList({QStringLiteral(".*.part*")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& entry : entries) {
        const QRegularExpressionMatch match = staged.match(entry);
        if (match.hasMatch() && !writerAlive(match.captured(1).toLongLong())) {
            QFile::remove(dir.filePath(entry));
        }
    }
}

}  // namespace

StagedOutput::StagedOutput(QString finalPath) : finalPath_(std::move(finalPath)) {
    const QFileInfo target(finalPath_);
    removeAbandoned(target.absolutePath());
    QString name = QStringLiteral(".%1.%2.%3.part")
                       .arg(target.completeBaseName(), Helpers::timestampSuffix(),
                            QString::number(::getpid()));
    if (!target.suffix().isEmpty()) {
        name += QLatin1Char('.') + target.suffix();
    }
    tempPath_ = target.dir().filePath(name);
}

StagedOutput::~StagedOutput() {
    discard();
}

void StagedOutput::discard() {
    if (!committed_) {
        QFile::remove(tempPath_);
    }
}

QString StagedOutput::commit() {
    if (!QFileInfo::exists(tempPath_)) {
        throw ConversionException(QStringLiteral("The conversion did not produce a file."));
    }
    const QFileInfo target(finalPath_);
    QString destination = finalPath_;
    for (int attempt = 0; attempt < 3; ++attempt) {
        int error = 0;
        if (moveWithoutReplacing(tempPath_, destination, &error)) {
            committed_ = true;
            return destination;
        }
        if (error != EEXIST) {
            throw ConversionException(
                QStringLiteral("The converted file could not be saved."),
                QStringLiteral("Check that the output folder still exists and has free space."),
                QString::fromLocal8Bit(strerror(error)));
        }
        destination = OutputNaming::firstFreePath(target.absolutePath(), target.completeBaseName(),
                                                  target.suffix());
    }
    throw ConversionException(QStringLiteral("The converted file could not be saved."),
                              QStringLiteral("Choose another output folder and try again."));
}

WrittenFile StagedOutput::writeFile(const QString& finalPath, const QByteArray& bytes) {
    StagedOutput output(finalPath);
    QFile file(output.tempPath());
    // Not forced to disk before it is shown: the name is new, so a crash can never cost an
    // older file, and the pictures and media the engines write are not forced either. Waiting
    // for the disk took longer than reading a 200-page document.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
                         file.write(bytes) == bytes.size() && file.flush();
    if (!written) {
        throw ConversionException(
            QStringLiteral("The converted file could not be saved."),
            QStringLiteral("Check that the output folder still exists and has free space."),
            file.errorString());
    }
    file.close();
    return {output.commit(), bytes.size()};
}
