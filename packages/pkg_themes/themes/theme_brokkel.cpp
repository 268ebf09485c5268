/*
 * Passes four brand colours to BaseTheme and leaves its options at their defaults. create() runs
 * build() on the constructed object, and instance() keeps one such result.
 */
#include "pkg_themes/themes/theme_brokkel.h"

#include "pkg_themes/utils/zm_lerp.h"

namespace pkg_themes {

const ThemeBrokkel& ThemeBrokkel::instance() {
    static const std::unique_ptr<ThemeBrokkel> theme = create();
    return *theme;
}

std::unique_ptr<ThemeBrokkel> ThemeBrokkel::create() {
    std::unique_ptr<ThemeBrokkel> theme(new ThemeBrokkel());
    theme->build();
    return theme;
}

ThemeBrokkel::ThemeBrokkel()
    : BaseTheme(argb(0xFFED2E1C), argb(0xFF3949AB), argb(0xFF00ADF0), argb(0xFFBEDCF9)) {}

}  // namespace pkg_themes
