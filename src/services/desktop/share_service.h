#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

#include "services/desktop/desktop_launcher.h"

enum class OpenOutcome { opened, missing, noApp, denied, error };
enum class ShareOutcome { shared, dismissed, unavailable, missing };

// Hands outputs to the rest of the desktop: opens them in their default application or
// offers them to the e-mail composer, and starts e-mails. Never raises; every failure is an
// outcome.
class ShareService {
public:
    explicit ShareService(std::shared_ptr<DesktopLauncher> launcher = nullptr);

    OpenOutcome openFile(const QString& path) const;
    ShareOutcome shareFiles(const QStringList& paths, const QString& subject = QString()) const;

    // Opens a new e-mail from a mailto: address; false when no e-mail application could be
    // opened.
    bool composeMail(const QUrl& mailto) const;

    // The sentence a screen shows for an outcome other than `opened`.
    static QString messageFor(OpenOutcome outcome);

private:
    std::shared_ptr<DesktopLauncher> launcher_;
};
