/*
 * Defines its brand by four colours alone, the first two being the same crimson. BaseTheme's
 * default options apply, and create() runs build() before handing the object out.
 */
#include "pkg_themes/themes/theme_tansiva.h"

#include "pkg_themes/utils/zm_lerp.h"

namespace pkg_themes {

const ThemeTansiva& ThemeTansiva::instance() {
    static const std::unique_ptr<ThemeTansiva> theme = create();
    return *theme;
}

std::unique_ptr<ThemeTansiva> ThemeTansiva::create() {
    std::unique_ptr<ThemeTansiva> theme(new ThemeTansiva());
    theme->build();
    return theme;
}

ThemeTansiva::ThemeTansiva()
    : BaseTheme(argb(0xFFB01842), argb(0xFFB01842), argb(0xFF00ADF0), argb(0xFFBEDCF9)) {}

}  // namespace pkg_themes
