/*
 * Checks that files still exist, passes them to the launcher and translates its answers into
 * outcomes for the screens. The launcher never sees a path that was already gone at the check, and
 * its own "missing" answer covers a file that disappears afterwards.
 */
#include "services/desktop/share_service.h"

#include <QFileInfo>

// A null launcher is replaced by the xdg one, so launcher_ is set from here on and the methods use
// it unchecked.
ShareService::ShareService(std::shared_ptr<DesktopLauncher> launcher)
    : launcher_(launcher ? std::move(launcher) : std::make_shared<XdgDesktopLauncher>()) {}

OpenOutcome ShareService::openFile(const QString& path) const {
    if (!QFileInfo(path).isFile()) {
        return OpenOutcome::missing;
    }
    switch (launcher_->open(path)) {
        case DesktopLauncher::OpenAnswer::opened:
            return OpenOutcome::opened;
        case DesktopLauncher::OpenAnswer::missing:
            return OpenOutcome::missing;
        case DesktopLauncher::OpenAnswer::noApp:
            return OpenOutcome::noApp;
        case DesktopLauncher::OpenAnswer::denied:
            return OpenOutcome::denied;
        case DesktopLauncher::OpenAnswer::failed:
            return OpenOutcome::error;
    }
    return OpenOutcome::error;
}

ShareOutcome ShareService::shareFiles(const QStringList& paths, const QString& subject) const {
    QStringList present;
    // Missing files are left out without notice: of three paths with one gone, two are offered and
    // the outcome can still be `shared`. Only when none is left is the answer `missing`.
    for (const QString& path : paths) {
        if (QFileInfo(path).isFile()) {
            present.append(path);
        }
    }
    if (present.isEmpty()) {
        return ShareOutcome::missing;
    }
    switch (launcher_->share(present, subject)) {
        case DesktopLauncher::ShareAnswer::shared:
            return ShareOutcome::shared;
        case DesktopLauncher::ShareAnswer::dismissed:
            return ShareOutcome::dismissed;
        case DesktopLauncher::ShareAnswer::unavailable:
            return ShareOutcome::unavailable;
    }
    // Reached only by a value outside the enumerators, since every listed case returns above.
    return ShareOutcome::unavailable;
}

bool ShareService::composeMail(const QUrl& mailto) const {
    return launcher_->compose(mailto);
}

QString ShareService::messageFor(OpenOutcome outcome) {
    switch (outcome) {
        case OpenOutcome::opened:
            return {};
        case OpenOutcome::missing:
            return QStringLiteral("That file is no longer on disk.");
        case OpenOutcome::noApp:
            return QStringLiteral("No application is set up to open this file type.");
        case OpenOutcome::denied:
            return QStringLiteral("Permission to open that file was denied.");
        case OpenOutcome::error:
            return QStringLiteral("That file could not be opened.");
    }
    return {};
}
