#pragma once

#include <QColor>
#include <QString>

#include "pkg_colors/vo/rgb.h"

// Colour arithmetic of pkg_colors on QColor. Channels are read as doubles 0..1 and rounded
// to 8 bits; results are sRGB colours built from 8-bit channels.
namespace pkg_core_ui::ColorExtension {

// amount is on a 0..255 scale; it becomes a whole percentage p = round(amount / 255 * 100)
// and the lightness moves by p / 255 (darken(200) lowers it by 78 / 255). Alpha is kept.
QColor darken(const QColor& color, int amount);
QColor lighten(const QColor& color, int amount);

// Red, green, blue and alpha through DoubleExtension::toInt8.
pkg_colors::RGB toRGB(const QColor& color);

// The grey of the colour, alpha kept.
QColor monochrome(const QColor& color);

// Opaque white for backgrounds up to a grey of 160, opaque black above.
QColor mostContrastingBlackOrWhite(const QColor& color);

// A stable opaque colour for a text: a 64-bit 31-multiplier hash over its UTF-16 code units,
// its low 24 bits split as red = bits 16..23, blue = bits 8..15, green = bits 0..7.
QColor fromText(const QString& text);

}  // namespace pkg_core_ui::ColorExtension

namespace pkg_core_ui::RgbExtension {

// Clamped channels, alpha & 255.
QColor toColor(const pkg_colors::RGB& rgb);

}  // namespace pkg_core_ui::RgbExtension
