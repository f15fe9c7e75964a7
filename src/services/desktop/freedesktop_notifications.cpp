/*
 * Sends one Notify call on the session bus and returns at once, silently giving up when the bus is
 * not connected.
 */
#include "services/desktop/freedesktop_notifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>
#include <QVariantMap>

void FreedesktopNotifications::notify(const QString& summary, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    // The replaces_id of 0 makes each notice a new one. The explicit quint32 and qint32 give the
    // arguments the D-Bus integer types that Notify expects.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout (-1: the
    // desktop's default).
    call << QStringLiteral("Ferrowick") << quint32(0) << QStringLiteral("ferrowick") << summary
         << body << QStringList() << QVariantMap() << qint32(-1);
    bus.asyncCall(call);
}
