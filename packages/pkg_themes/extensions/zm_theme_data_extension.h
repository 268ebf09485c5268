#pragma once

#include "pkg_themes/theme_data/zm_theme_data.h"

namespace pkg_themes::ZMThemeDataExtension {

// True exactly when the theme's colour scheme is light.
bool isLight(const ZMThemeData& theme);

}  // namespace pkg_themes::ZMThemeDataExtension
