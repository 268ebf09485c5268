/*
 * Takes both standard themes whole and replaces only their colour schemes. It derives from ITheme
 * directly, so there is no build() step: the constructor leaves both variants complete.
 */
#include "pkg_themes/themes/theme_default.h"

#include "pkg_themes/theme_data/zm_standard_themes.h"
#include "pkg_themes/utils/zm_lerp.h"

namespace pkg_themes {

const ThemeDefault& ThemeDefault::instance() {
    static const std::unique_ptr<ThemeDefault> theme = create();
    return *theme;
}

std::unique_ptr<ThemeDefault> ThemeDefault::create() {
    return std::unique_ptr<ThemeDefault>(new ThemeDefault());
}

ThemeDefault::ThemeDefault() : light_(ZMStandardThemes::light()), dark_(ZMStandardThemes::dark()) {
    // Generated once and assigned to both, so the variants cannot drift apart in colour.
    const ZMColorScheme scheme =
        ZMStandardThemes::colorSchemeFromSeed(argb(0xFF2196F3), ZMBrightness::light);
    light_.colorScheme = scheme;
    dark_.colorScheme = scheme;
}

}  // namespace pkg_themes
