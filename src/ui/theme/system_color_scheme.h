#pragma once

#include <QDBusVariant>
#include <QObject>
#include <QVariant>
#include <optional>

// The desktop's light or dark preference: the freedesktop appearance setting read through the
// settings portal over D-Bus, followed live; where no portal answers, the lightness of the
// desktop's own palette as it was before Ferrowick set its theme.
class SystemColorScheme : public QObject {
    Q_OBJECT

public:
    explicit SystemColorScheme(QObject* parent = nullptr);

    bool prefersDark() const;

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void _onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void _setPortalValue(const QVariant& value);

    bool paletteIsDark_ = false;
    std::optional<bool> portalPrefersDark_;
};
