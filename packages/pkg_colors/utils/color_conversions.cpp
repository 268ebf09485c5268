/*
 * Converts colours between RGB and HSL and shifts their lightness without keeping any state.
 * darken and lighten both go through shiftLightness, which converts to HSL, moves and clamps the
 * lightness and converts back. On the way back bound01 scales the inputs to fractions and
 * hueToChannel works out one channel at a time.
 */
#include "pkg_colors/utils/color_conversions.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "pkg_core/extensions/double_extension.h"

namespace pkg_colors {

using pkg_core::DoubleExtension::toInt8;

namespace {

// Piecewise linear in t, a fraction of a full turn: rises from p to q over the first sixth, stays
// at q to one half, falls back to p by two thirds. Callers pass a hue fraction shifted by at most
// a third, so one wrap is enough.
double hueToChannel(double p, double q, double t) {
    if (t < 0) {
        t += 1;
    }
    if (t > 1) {
        t -= 1;
    }
    if (t < 1.0 / 6) {
        return p + (q - p) * 6 * t;
    }
    if (t < 1.0 / 2) {
        return q;
    }
    if (t < 2.0 / 3) {
        return p + (q - p) * (2.0 / 3 - t) * 6;
    }
    return p;
}

RGB shiftLightness(const RGB& rgb, double delta) {
    const HSL hsl = RGB2HSL(rgb);
    const double lightness = std::clamp(hsl.lightness() + delta, 0.0, 1.0);
    return HSL2RGB(HSL(hsl.hue(), hsl.saturation(), lightness));
}

}  // namespace

HSL RGB2HSL(const RGB& rgb) {
    const double r = rgb.red() / 255.0;
    const double g = rgb.green() / 255.0;
    const double b = rgb.blue() / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double lightness = (max + min) / 2;
    double sixths = 0;
    double saturation = 0;
    if (max != min) {
        const double d = max - min;
        // Neither divisor can be zero, because differing channels keep max + min strictly between
        // 0 and 2.
        saturation = lightness > 0.5 ? d / (2 - max - min) : d / (max + min);
        if (max == r) {
            // Adding 6 keeps the hue from going negative: (255, 0, 128) gives about 5.5 sixths, or
            // 330 degrees.
            sixths = (g - b) / d + (g < b ? 6 : 0);
        } else if (max == g) {
            sixths = (b - r) / d + 2;
        } else {
            sixths = (r - g) / d + 4;
        }
    }
    return HSL(sixths / 6 * 360, saturation, lightness, 255);
}

RGB HSL2RGB(const HSL& hsl) {
    const double h = bound01(hsl.hue(), 360);
    const double s = bound01(hsl.saturation() * 100, 100);
    const double l = bound01(hsl.lightness() * 100, 100);
    double r = l;
    double g = l;
    double b = l;
    if (s != 0) {
        // For HSL(120, 1, 0.5) q is 1 and p is 0, which makes green 255 and the other two channels
        // 0.
        const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
        const double p = 2 * l - q;
        r = hueToChannel(p, q, h + 1.0 / 3);
        g = hueToChannel(p, q, h);
        b = hueToChannel(p, q, h - 1.0 / 3);
    }
    return RGB(toInt8(r), toInt8(g), toInt8(b), 255);
}

// A negative amount lightens instead.
RGB darken(const RGB& rgb, int amount) {
    return shiftLightness(rgb, -amount / 255.0);
}

RGB lighten(const RGB& rgb, int amount) {
    return shiftLightness(rgb, amount / 255.0);
}

double bound01(double n, double max) {
    if (max != 360) {
        n = std::min(max, std::max(0.0, n));
    }
    if (std::abs(n - max) < 0.000001) {
        return 1.0;
    }
    double remainder = std::fmod(n, max);
    if (remainder < 0) {
        remainder += max;
    }
    return remainder / max;
}

}  // namespace pkg_colors
