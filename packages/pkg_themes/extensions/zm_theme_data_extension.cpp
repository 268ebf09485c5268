/*
 * Tells light from dark by the brightness field alone, without looking at the colours.
 */
#include "pkg_themes/extensions/zm_theme_data_extension.h"

namespace pkg_themes::ZMThemeDataExtension {

bool isLight(const ZMThemeData& theme) {
    return theme.colorScheme.brightness == ZMBrightness::light;
}

}  // namespace pkg_themes::ZMThemeDataExtension
