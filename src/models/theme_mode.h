#pragma once

#include <QString>
#include <array>

// Which of the two themes is shown; `system` follows the desktop. Persisted by name.
enum class ThemeMode { system, light, dark };

inline constexpr std::array<ThemeMode, 3> allThemeModes = {ThemeMode::system, ThemeMode::light,
                                                           ThemeMode::dark};

QString name(ThemeMode mode);
