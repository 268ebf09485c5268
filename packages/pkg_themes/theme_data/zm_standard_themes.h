#pragma once

#include <QColor>

#include "pkg_themes/theme_data/zm_brightness.h"
#include "pkg_themes/theme_data/zm_color_scheme.h"
#include "pkg_themes/theme_data/zm_text_style.h"
#include "pkg_themes/theme_data/zm_theme_data.h"

// The standard light and dark themes that every theme of the catalogue starts from: the
// Material 3 baseline colour scheme (the scheme of seed 0xFF6750A4 as the Material 3 design
// kit publishes it), the Material 3 type scale, and the toolkit defaults for the loose
// colours. Component themes are left empty except the icon theme.
namespace pkg_themes::ZMStandardThemes {

ZMThemeData light();
ZMThemeData dark();

// The published baseline roles for the brightness.
ZMColorScheme baselineColorScheme(ZMBrightness brightness);

// A scheme derived from a seed colour through HSL tones: five palettes share the seed's hue
// (tertiary turned by 60 degrees) with the seed's saturation for primary, a third of it for
// secondary, half for tertiary, and near-grey for the two neutrals; a role of tone n takes
// the lightness n / 100. The roles pick the tones of the Material 3 scheme (light: primary
// 40, container 90, surface 98; dark: primary 80, container 30, surface 6, ...). Error roles
// are the baseline ones. Deterministic and platform independent.
ZMColorScheme colorSchemeFromSeed(const QColor& seed, ZMBrightness brightness);

// The Material 3 type scale with every role in color.
ZMTextTheme typography(const QColor& color);

}  // namespace pkg_themes::ZMStandardThemes
