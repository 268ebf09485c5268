/*
 * Converts theme modes to their names and back. The reverse lookup compares against the forward
 * one, so each spelling stands in one place; a new mode needs both a case and a place in the
 * loop's list.
 */
#include "pkg_dark_mode/enums/zm_theme_mode.h"

#include <stdexcept>

namespace pkg_dark_mode {

QString themeModeName(ZMThemeMode mode) {
    switch (mode) {
        case ZMThemeMode::system:
            return QStringLiteral("system");
        case ZMThemeMode::light:
            return QStringLiteral("light");
        case ZMThemeMode::dark:
            return QStringLiteral("dark");
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return QStringLiteral("light");
}

ZMThemeMode themeModeByName(const QString& name) {
    for (ZMThemeMode mode : {ZMThemeMode::system, ZMThemeMode::light, ZMThemeMode::dark}) {
        if (themeModeName(mode) == name) {
            return mode;
        }
    }
    throw std::invalid_argument(
        QStringLiteral("Invalid argument (name): No enum value with that name: \"%1\"")
            .arg(name)
            .toStdString());
}

}  // namespace pkg_dark_mode
