/*
 * Supplies the icon set with its default colour and size from the theme scope in effect at each
 * icon, and passes theme changes on to the icons.
 */
#include "pkg_widgets/common/zm_theme_bridge.h"

#include "pkg_icons/common/zm_icon_theme.h"
#include "pkg_themes/scope/zm_theme_scope.h"

namespace pkg_widgets {

void installThemeBridge() {
    // A function-local static is initialised once, so repeated calls cannot add a second
    // connection that would notify twice per theme change.
    static const bool installed = [] {
        using pkg_icons::ZMIconTheme;
        using pkg_themes::ZMThemeScope;
        ZMIconTheme::setResolver([](const QWidget* widget) {
            const pkg_themes::ZMIconThemeData& icons = ZMThemeScope::of(widget).iconTheme;
            return pkg_icons::ZMIconThemeData{icons.color, icons.size};
        });
        QObject::connect(&ZMThemeScope::instance(), &ZMThemeScope::themeChanged,
                         &ZMIconTheme::instance(), &ZMIconTheme::notifyChanged);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace pkg_widgets
