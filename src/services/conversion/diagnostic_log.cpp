#include "services/conversion/diagnostic_log.h"

#include <execinfo.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace DiagnosticLog {

namespace {

constexpr int maxFrames = 48;

// Workers on different threads may fail at once; the mutex keeps each entry in one piece
// and guards the destinations.
struct Log {
    std::mutex mutex;
    Destinations destinations;
};

Log& log() {
    static Log instance;
    return instance;
}

void writeTo(std::FILE* stream, const QByteArray& text) {
    std::fwrite(text.constData(), 1, size_t(text.size()), stream);
    std::fflush(stream);
}

void appendToFile(const Destinations& destinations, const QByteArray& text) {
    const QFileInfo info(destinations.file);
    if (info.exists() && info.size() > destinations.fileLimit) {
        const QString older = destinations.file + QStringLiteral(".1");
        QFile::remove(older);
        QFile::rename(destinations.file, older);
    }
    QDir().mkpath(info.absolutePath());
    QFile file(destinations.file);
    // A log that cannot be written is no reason to disturb the work it describes.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        file.write(text);
    }
}

// Called with the mutex held.
void writeLocked(const Destinations& destinations, const QByteArray& text) {
    if (destinations.standardOutput) {
        writeTo(stdout, text);
    }
    if (destinations.standardError) {
        writeTo(stderr, text);
    }
    if (!destinations.file.isEmpty()) {
        appendToFile(destinations, text);
    }
}

// The captured frames as "#0 …" lines, from `first` on.
QByteArray describeFrames(void* const* frames, int count, int first) {
    char** symbols = backtrace_symbols(frames, count);
    QByteArray text;
    for (int i = first; i < count; ++i) {
        text += QStringLiteral("#%1 ").arg(i - first, -2).toUtf8();
        text += symbols ? symbols[i] : "?";
        text += '\n';
    }
    std::free(symbols);
    return text;
}

}  // namespace

void route(const Destinations& destinations) {
    Log& state = log();
    const std::lock_guard lock(state.mutex);
    state.destinations = destinations;
}

void write(const QString& entry) {
    Log& state = log();
    const std::lock_guard lock(state.mutex);
    writeLocked(state.destinations, (entry + QLatin1Char('\n')).toUtf8());
}

void writeFailure(const QString& line) {
    void* frames[maxFrames];
    const int count = backtrace(frames, maxFrames);
    // Frame 0 is this function: the caller is where the failure was handled.
    const QByteArray text = (line + QLatin1Char('\n')).toUtf8() + describeFrames(frames, count, 1);
    Log& state = log();
    const std::lock_guard lock(state.mutex);
    writeLocked(state.destinations, text);
}

void trace(const QString& entry) {
    Log& state = log();
    const std::lock_guard lock(state.mutex);
    if (state.destinations.traces) {
        writeLocked(state.destinations, (entry + QLatin1Char('\n')).toUtf8());
    }
}

QString defaultFilePath() {
    QString folder = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(folder)) {
        folder = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return QDir(folder).filePath(QStringLiteral("Ferrowick/diagnostics.log"));
}

}  // namespace DiagnosticLog
