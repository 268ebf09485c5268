#pragma once

#include <QString>
#include <optional>

namespace pkg_dark_mode {

// The appearance the program is shown in; "system" follows the operating system.
enum class ZMThemeMode { system, light, dark };

QString themeModeName(ZMThemeMode mode);

// The mode of an exact, case-sensitive name; throws std::invalid_argument for any other text.
ZMThemeMode themeModeByName(const QString& name);

}  // namespace pkg_dark_mode
