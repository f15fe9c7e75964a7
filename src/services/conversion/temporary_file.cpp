#include "services/conversion/temporary_file.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <chrono>

namespace {

// The microseconds since the epoch in base 36, never the same twice in this process even
// when two names are asked for within one microsecond.
QString uniqueStamp() {
    static std::atomic<long long> last{0};
    const long long now = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    long long previous = last.load();
    long long next = 0;
    do {
        next = std::max(now, previous + 1);
    } while (!last.compare_exchange_weak(previous, next));
    return QString::number(next, 36);
}

}  // namespace

TemporaryFile::TemporaryFile(QString path) : path_(std::move(path)) {}

TemporaryFile::~TemporaryFile() {
    reset();
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept : path_(std::move(other.path_)) {
    other.path_.clear();
}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
    if (this != &other) {
        reset(std::move(other.path_));
        other.path_.clear();
    }
    return *this;
}

void TemporaryFile::reset(QString path) {
    if (!path_.isEmpty() && path_ != path) {
        QFile::remove(path_);
    }
    path_ = std::move(path);
}

QString TemporaryFile::folderFor(const ConversionRequest& request) {
    // The queue names an existing folder; should it have gone meanwhile (a clean-up of the
    // temp folder), it is made again, and the system's folder is only the last resort.
    if (!request.tempDirectory.isEmpty() && QDir().mkpath(request.tempDirectory)) {
        return request.tempDirectory;
    }
    return QDir::tempPath();
}

QString TemporaryFile::pathFor(const ConversionRequest& request, const QString& prefix,
                               const QString& extension) {
    return QDir(folderFor(request)).filePath(prefix + uniqueStamp() + QLatin1Char('.') + extension);
}
