#pragma once

#include "pkg_colors/vo/hsl.h"
#include "pkg_colors/vo/rgb.h"

namespace pkg_colors {

// Hexcone conversion; the result is opaque. Red wins a tie for the largest channel with green
// or blue, green wins one with blue.
HSL RGB2HSL(const RGB& rgb);

// Hue wraps (-30 is 330, 390 is 30), saturation and lightness clamp to 0..1; opaque result.
RGB HSL2RGB(const HSL& hsl);

// Lightness moved by amount / 255 and clamped to 0..1; the result is always opaque.
RGB darken(const RGB& rgb, int amount);
RGB lighten(const RGB& rgb, int amount);

// n on a 0..max scale as 0..1: clamped to 0..max unless max is 360 (hues wrap instead),
// exactly 1.0 within 1e-6 of max, else the floored remainder of n / max, divided by max.
double bound01(double n, double max);

}  // namespace pkg_colors
