#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// How file paths reach the application from outside its window: its own command line, and
// the spool through which a second launch hands its paths to the instance already running.
class LaunchService {
public:
    // The spool lives in $APPDATA/Ferrowick when APPDATA is set and not empty, otherwise in
    // the application data folder (~/.local/share/Ferrowick).
    LaunchService();

    // A service whose spool and lock live in the given folder (tests).
    explicit LaunchService(QString spoolFolder);

    ~LaunchService();

    // Trimmed arguments that name existing regular files; switches and empty ones dropped.
    static QStringList pathsFromArguments(const QStringList& arguments);

    // Trimmed lines that name existing regular files.
    static QStringList parseSpoolLines(const QStringList& lines);

    std::optional<QString> spoolPath() const;

    // Takes every path waiting in the spool; the spool is gone afterwards.
    QStringList drainForwardedPaths() const;

    // For a second launch: when another instance holds the lock, appends the paths to the
    // spool and answers true (this process should then exit). Otherwise this process takes
    // the lock for its lifetime and answers false.
    bool forwardToRunningInstance(const QStringList& paths);

private:
    QString spoolFolder_;
    std::unique_ptr<QLockFile> instanceLock_;
};
