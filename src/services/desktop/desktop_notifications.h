#pragma once

#include <QString>

// Notices for someone who is not looking at the window (a long batch that finished while they
// worked elsewhere), shown by the desktop's notification service.
class DesktopNotifications {
public:
    virtual ~DesktopNotifications() = default;

    // Shows the notice when the desktop offers a notification service; does nothing otherwise.
    // Never waits for the desktop.
    virtual void notify(const QString& summary, const QString& body) = 0;
};
