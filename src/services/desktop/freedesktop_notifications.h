#pragma once

#include "services/desktop/desktop_notifications.h"

// org.freedesktop.Notifications on the session bus, asked without waiting for an answer: a
// desktop without the service (or without a session bus) answers with an error nobody reads.
class FreedesktopNotifications : public DesktopNotifications {
public:
    void notify(const QString& summary, const QString& body) override;
};
