/*
 * Answers whether the desktop prefers dark from two sources: a palette reading taken at
 * construction, and a portal value that overrides it once known. The constructor subscribes to
 * changes and sends one asynchronous read; both answers end in _setPortalValue, which signals only
 * when the overall preference flips. Until a portal answer arrives, and whenever it states no
 * preference, the palette decides.
 */
#include "ui/theme/system_color_scheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// The portal wraps values in variants, sometimes twice.
QVariant unwrap(QVariant value) {
    // Each pass removes one layer, so a 1 wrapped twice comes out after two passes and a plain
    // value is returned as it is.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

}  // namespace

SystemColorScheme::SystemColorScheme(QObject* parent) : QObject(parent) {
    // Read once per process, before Ferrowick's own palette replaces the desktop's.
    static const bool desktopPaletteIsDark =
        QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    paletteIsDark_ = desktopPaletteIsDark;

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    // Subscribing before the read leaves no gap in which a change could go unnoticed. The slot is
    // matched by its text at run time, so renaming it without changing this string still compiles.
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                this, SLOT(_onSettingChanged(QString, QString, QDBusVariant)));
    // Asked without waiting: a desktop without a portal must not hold up the first frame.
    QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       QStringLiteral("Read"));
    read << appearance << colorSchemeKey;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                const QDBusPendingReply<QVariant> reply = *call;
                // After an error or the two-second timeout the portal value stays as it was.
                if (!reply.isError()) {
                    _setPortalValue(reply.value());
                }
                call->deleteLater();
            });
}

bool SystemColorScheme::prefersDark() const {
    return portalPrefersDark_.value_or(paletteIsDark_);
}

void SystemColorScheme::_onSettingChanged(const QString& group, const QString& key,
                                          const QDBusVariant& value) {
    if (group == appearance && key == colorSchemeKey) {
        _setPortalValue(value.variant());
    }
}

void SystemColorScheme::_setPortalValue(const QVariant& value) {
    // 0 no preference, 1 prefers dark, 2 prefers light.
    const uint preference = unwrap(value).toUInt();
    const std::optional<bool> next = preference == 1
                                         ? std::optional(true)
                                         : (preference == 2 ? std::optional(false) : std::nullopt);
    // Must be taken before the new value is stored. If the palette is dark and the portal then
    // reports 1, the answer is true both times and no signal is sent.
    const bool before = prefersDark();
    portalPrefersDark_ = next;
    if (prefersDark() != before) {
        Q_EMIT changed();
    }
}
