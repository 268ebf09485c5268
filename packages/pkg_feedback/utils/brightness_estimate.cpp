/*
 * Sorts a colour into light or dark by its relative luminance, computed from linearized channels.
 */
#include "pkg_feedback/utils/brightness_estimate.h"

#include <cmath>

namespace pkg_feedback {

namespace {

double linearized(int channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double relativeLuminance(const QColor& color) {
    const QRgb rgb = color.rgba();
    return 0.2126 * linearized(qRed(rgb)) + 0.7152 * linearized(qGreen(rgb)) +
           0.0722 * linearized(qBlue(rgb));
}

pkg_themes::ZMBrightness estimateBrightnessForColor(const QColor& color) {
    const double l = relativeLuminance(color) + 0.05;
    // The border lies at a luminance of about 0.337. Mid-grey (128, 128, 128) has about 0.216 and
    // counts as dark.
    return l * l > 0.15 ? pkg_themes::ZMBrightness::light : pkg_themes::ZMBrightness::dark;
}

}  // namespace pkg_feedback
