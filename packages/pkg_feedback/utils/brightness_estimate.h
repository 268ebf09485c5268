#pragma once

#include <QColor>

#include "pkg_themes/theme_data/zm_brightness.h"

namespace pkg_feedback {

// Relative luminance of an sRGB colour as WCAG 2 defines it, 0.0 (black) to 1.0 (white);
// alpha is ignored.
double relativeLuminance(const QColor& color);

// Whether text and controls on color should be drawn as on a light or a dark surface:
// light when (L + 0.05)^2 > 0.15, L the relative luminance.
pkg_themes::ZMBrightness estimateBrightnessForColor(const QColor& color);

}  // namespace pkg_feedback
