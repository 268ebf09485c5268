/*
 * Orders, prints and hashes RGB values and derives a grey or a readable text colour from them.
 * Ordering, text and grey read the clamped accessors, whereas hash uses the stored fields.
 */
#include "pkg_colors/vo/rgb.h"

#include <functional>

namespace pkg_colors {

namespace {

// Compares instead of subtracting, which could overflow for an unclamped alpha.
int compareInt(int a, int b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Black text is chosen only above this grey; mid tones keep white text.
constexpr int kBlackTextAbove = 160;

}  // namespace

int RGB::compareTo(const RGB& other) const noexcept {
    if (int c = compareInt(red(), other.red()); c != 0) {
        return c;
    }
    if (int c = compareInt(green(), other.green()); c != 0) {
        return c;
    }
    if (int c = compareInt(blue(), other.blue()); c != 0) {
        return c;
    }
    return compareInt(alpha_, other.alpha_);
}

std::string RGB::toValues() const {
    return std::to_string(red()) + ", " + std::to_string(green()) + ", " + std::to_string(blue());
}

std::string RGB::toString() const {
    return "RGB(" + toValues() + ")";
}

RGB RGB::monochrome() const noexcept {
    // Pure green gives 0.587 * 255 = 149.685, cut to 149, so mostContrastingBlackOrWhite picks
    // white on it.
    const int y = static_cast<int>(0.299 * red() + 0.587 * green() + 0.114 * blue());
    return RGB(y, y, y, alpha_);
}

RGB RGB::mostContrastingBlackOrWhite() const noexcept {
    return monochrome().red() <= kBlackTextAbove ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

// Must use stored values like operator==: RGB(300, 0, 0) and RGB(255, 0, 0) are unequal, although
// compareTo returns 0 for them.
std::size_t RGB::hash() const noexcept {
    std::size_t h = 17;
    for (int v : {alpha_, red_, green_, blue_}) {
        h = h * 31 + std::hash<int>{}(v);
    }
    return h;
}

}  // namespace pkg_colors
