#include "pkg_core_ui/extensions/color_extension.h"

#include <cmath>
#include <cstdint>

#include "pkg_colors/utils/color_conversions.h"
#include "pkg_core/extensions/double_extension.h"

namespace pkg_core_ui {

namespace {

using pkg_core::DoubleExtension::toInt8;

int toPercent(int amount) {
    return static_cast<int>(std::round(amount / 255.0 * 100));
}

// The 8-bit result with the input's alpha. QColor(int...) stores c * 257 in its 16-bit
// channels, which is exactly what fromRgbF(c / 255.0) stores, and redF() gives c / 255.0 back.
QColor withAlphaOf(const pkg_colors::RGB& rgb, const QColor& color) {
    return QColor(rgb.red(), rgb.green(), rgb.blue(), toInt8(color.alphaF()));
}

pkg_colors::RGB opaqueRGB(const QColor& color) {
    return pkg_colors::RGB(toInt8(color.redF()), toInt8(color.greenF()), toInt8(color.blueF()),
                           255);
}

}  // namespace

namespace ColorExtension {

QColor darken(const QColor& color, int amount) {
    return withAlphaOf(pkg_colors::darken(opaqueRGB(color), toPercent(amount)), color);
}

QColor lighten(const QColor& color, int amount) {
    return withAlphaOf(pkg_colors::lighten(opaqueRGB(color), toPercent(amount)), color);
}

pkg_colors::RGB toRGB(const QColor& color) {
    return pkg_colors::RGB(toInt8(color.redF()), toInt8(color.greenF()), toInt8(color.blueF()),
                           toInt8(color.alphaF()));
}

QColor monochrome(const QColor& color) {
    return RgbExtension::toColor(toRGB(color).monochrome());
}

QColor mostContrastingBlackOrWhite(const QColor& color) {
    return RgbExtension::toColor(toRGB(color).mostContrastingBlackOrWhite());
}

QColor fromText(const QString& text) {
    // Unsigned arithmetic gives the two's-complement wrap without signed overflow.
    std::uint64_t h = 0;
    for (const QChar c : text) {
        h = h * 31 + c.unicode();
    }
    // |h| mod 2^24; for the most negative h, -h wraps to 2^63 whose low bits are all zero.
    const std::uint64_t magnitude = static_cast<std::int64_t>(h) < 0 ? 0 - h : h;
    const auto v = static_cast<std::uint32_t>(magnitude & 0xFFFFFF);
    return QColor(static_cast<int>((v >> 16) & 255), static_cast<int>(v & 255),
                  static_cast<int>((v >> 8) & 255));
}

}  // namespace ColorExtension

namespace RgbExtension {

QColor toColor(const pkg_colors::RGB& rgb) {
    return QColor(rgb.red(), rgb.green(), rgb.blue(), rgb.alpha() & 255);
}

}  // namespace RgbExtension

}  // namespace pkg_core_ui
