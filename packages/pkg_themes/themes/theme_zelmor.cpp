/*
 * Feeds four colours to BaseTheme with no options of its own. create() constructs and then builds,
 * and instance() holds the first result for later calls.
 */
#include "pkg_themes/themes/theme_zelmor.h"

#include "pkg_themes/utils/zm_lerp.h"

namespace pkg_themes {

const ThemeZelmor& ThemeZelmor::instance() {
    static const std::unique_ptr<ThemeZelmor> theme = create();
    return *theme;
}

std::unique_ptr<ThemeZelmor> ThemeZelmor::create() {
    std::unique_ptr<ThemeZelmor> theme(new ThemeZelmor());
    theme->build();
    return theme;
}

ThemeZelmor::ThemeZelmor()
    : BaseTheme(argb(0xFFED2E1C), argb(0xFF005CB2), argb(0xFF00ADF0), argb(0xFFCCF1FF)) {}

}  // namespace pkg_themes
