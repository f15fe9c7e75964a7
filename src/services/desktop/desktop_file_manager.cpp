/*
 * Asks over the session bus for the file to be selected and, when no normal reply comes back,
 * starts xdg-open on its folder instead.
 */
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "services/desktop/file_manager.h"

namespace {

bool showItemsOverDbus(const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // Blocks the calling thread for at most 3000 ms. A timeout or an absent service comes back as
    // an error message, which counts as false and leads to the fallback.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

bool DesktopFileManager::reveal(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (showItemsOverDbus(absolute)) {
        return true;
    }
    // The folder path is one argument of a program we start ourselves: no shell is involved.
    return QProcess::startDetached(QStringLiteral("xdg-open"),
                                   {QFileInfo(absolute).absolutePath()});
}
