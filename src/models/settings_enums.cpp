/*
 * Turns the output location and theme mode into text, each name spelled exactly like its
 * enumerator. The theme mode is persisted this way, so a changed spelling would no longer match a
 * stored setting.
 */
#include "models/output_location.h"
#include "models/theme_mode.h"

QString name(OutputLocation location) {
    switch (location) {
        case OutputLocation::alongsideSource:
            return QStringLiteral("alongsideSource");
        case OutputLocation::appFolder:
            return QStringLiteral("appFolder");
        case OutputLocation::custom:
            return QStringLiteral("custom");
    }
    return {};
}

QString name(ThemeMode mode) {
    switch (mode) {
        case ThemeMode::system:
            return QStringLiteral("system");
        case ThemeMode::light:
            return QStringLiteral("light");
        case ThemeMode::dark:
            return QStringLiteral("dark");
    }
    return {};
}
