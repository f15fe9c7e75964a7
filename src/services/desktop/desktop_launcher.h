#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The desktop's opener and e-mail composer, reached through the freedesktop xdg tools.
class DesktopLauncher {
public:
    // What the desktop answered when asked to open a file.
    enum class OpenAnswer { opened, missing, noApp, denied, failed };

    // What the composer answered when handed files.
    enum class ShareAnswer { shared, dismissed, unavailable };

    virtual ~DesktopLauncher() = default;

    virtual OpenAnswer open(const QString& path) = 0;
    virtual ShareAnswer share(const QStringList& paths, const QString& subject) = 0;

    // Starts a new message in the e-mail application from a mailto: address; true when the
    // desktop opened one.
    virtual bool compose(const QUrl& mailto) = 0;
};

// xdg-open and xdg-email. Their exit codes carry the answer: 2 a missing file, 3 no
// application (or no such tool), 4 a failure.
class XdgDesktopLauncher : public DesktopLauncher {
public:
    explicit XdgDesktopLauncher(QString openProgram = QStringLiteral("xdg-open"),
                                QString mailProgram = QStringLiteral("xdg-email"));

    OpenAnswer open(const QString& path) override;
    ShareAnswer share(const QStringList& paths, const QString& subject) override;
    // xdg-email, then xdg-open, on the address.
    bool compose(const QUrl& mailto) override;

private:
    QString openProgram_;
    QString mailProgram_;
};
