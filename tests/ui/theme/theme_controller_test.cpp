/*
 * Takes a ThemeController through dark and back to system using settings kept in a temporary
 * folder, and checks that each change reaches the controller, AppTheme and, for dark, the
 * application's palette and style sheet.
 */
#include "ui/theme/theme_controller.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include "support/temp_folder.h"
#include "ui/theme/app_theme.h"

namespace {

TEST(ThemeControllerTest, FollowsTheSettingsAndTheDesktopForSystem) {
    TempFolder folder;
    SettingsService service{PreferencesStore(folder.filePath("config"))};
    SettingsNotifier settings(service);
    // No desktop portal answers here, so "System" follows the desktop palette: light.
    ThemeController theme;
    EXPECT_FALSE(theme.isDark());
    theme.watchSettings(&settings);
    EXPECT_FALSE(AppTheme::current().dark);

    int changes = 0;
    // Connected after watchSettings(), so only later changes are counted.
    QObject::connect(&theme, &ThemeController::changed, [&] { ++changes; });
    settings.setThemeMode(ThemeMode::dark);
    EXPECT_TRUE(theme.isDark());
    EXPECT_TRUE(AppTheme::current().dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), AppTheme::dark().surface);
    EXPECT_TRUE(qApp->styleSheet().contains(AppTheme::dark().primary.name()));

    settings.setHaptics(false);  // other settings leave the theme alone
    // Still one, from the switch to dark; returning to system makes it two.
    EXPECT_EQ(changes, 1);
    settings.setThemeMode(ThemeMode::system);
    EXPECT_FALSE(AppTheme::current().dark);
    EXPECT_EQ(changes, 2);
}

}  // namespace
