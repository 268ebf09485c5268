#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

namespace pkg_themes {

// A text style whose unset fields inherit from the ambient style.
struct ZMTextStyle {
    std::optional<QString> fontFamily;
    std::optional<double> fontSize;  // logical pixels
    std::optional<int> fontWeight;   // 100..900, 400 regular, 500 medium, 700 bold
    std::optional<double> height;    // line height as a multiple of the font size
    std::optional<double> letterSpacing;
    std::optional<QColor> color;

    // This style with the fields that other sets.
    ZMTextStyle merge(const ZMTextStyle& other) const;

    // base with family, pixel size, weight and letter spacing of this style where set.
    QFont toFont(const QFont& base) const;

    bool operator==(const ZMTextStyle&) const = default;
};

// Sizes and colours interpolated, the rest switches to b at t = 0.5; an unset side takes its
// values from the other one with the colour faded from transparent.
std::optional<ZMTextStyle> lerp(const std::optional<ZMTextStyle>& a,
                                const std::optional<ZMTextStyle>& b, double t);

// The fifteen Material 3 type roles.
struct ZMTextTheme {
    ZMTextStyle displayLarge;
    ZMTextStyle displayMedium;
    ZMTextStyle displaySmall;
    ZMTextStyle headlineLarge;
    ZMTextStyle headlineMedium;
    ZMTextStyle headlineSmall;
    ZMTextStyle titleLarge;
    ZMTextStyle titleMedium;
    ZMTextStyle titleSmall;
    ZMTextStyle bodyLarge;
    ZMTextStyle bodyMedium;
    ZMTextStyle bodySmall;
    ZMTextStyle labelLarge;
    ZMTextStyle labelMedium;
    ZMTextStyle labelSmall;

    // Every role with the given colour.
    ZMTextTheme apply(const QColor& color) const;

    bool operator==(const ZMTextTheme&) const = default;
};

}  // namespace pkg_themes
