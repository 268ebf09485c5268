#pragma once

#include <QColor>

#include <optional>

namespace pkg_themes {

enum class ZMBorderStyle { none, solid };

// One side of a border. strokeAlign -1 draws inside the outline, 0 centred on it, 1 outside.
struct ZMBorderSide {
    QColor color = QColor::fromRgba(0xFF000000);
    double width = 1.0;
    ZMBorderStyle style = ZMBorderStyle::solid;
    double strokeAlign = -1.0;

    static ZMBorderSide none() { return {QColor::fromRgba(0xFF000000), 0.0, ZMBorderStyle::none}; }

    bool operator==(const ZMBorderSide&) const = default;
};

ZMBorderSide lerp(const ZMBorderSide& a, const ZMBorderSide& b, double t);

// The outline of a component.
struct ZMShapeBorder {
    enum class Kind { rectangle, roundedRectangle, circle, stadium };

    Kind kind = Kind::rectangle;
    double radius = 0.0;  // corner radius of a rounded rectangle
    ZMBorderSide side = ZMBorderSide::none();

    static ZMShapeBorder roundedRectangle(double radius, ZMBorderSide side = ZMBorderSide::none()) {
        return {Kind::roundedRectangle, radius, side};
    }

    bool operator==(const ZMShapeBorder&) const = default;
};

// Four sides of a box border.
struct ZMBorder {
    ZMBorderSide top = ZMBorderSide::none();
    ZMBorderSide right = ZMBorderSide::none();
    ZMBorderSide bottom = ZMBorderSide::none();
    ZMBorderSide left = ZMBorderSide::none();

    static ZMBorder all(const ZMBorderSide& side) { return {side, side, side, side}; }
    bool isUniform() const { return top == right && top == bottom && top == left; }

    bool operator==(const ZMBorder&) const = default;
};

// A box painted behind a widget: fill, border and corner radius (the same on every corner).
struct ZMBoxDecoration {
    std::optional<QColor> color;
    std::optional<ZMBorder> border;
    std::optional<double> borderRadius;

    // A plain rectangular box with a fill.
    static ZMBoxDecoration filled(const QColor& fill) { return {fill, std::nullopt, std::nullopt}; }

    bool operator==(const ZMBoxDecoration&) const = default;
};

// An unset side is the other decoration scaled from nothing: its colours fade in from
// transparent and its widths and radius grow from zero.
std::optional<ZMBoxDecoration> lerp(const std::optional<ZMBoxDecoration>& a,
                                    const std::optional<ZMBoxDecoration>& b, double t);

}  // namespace pkg_themes
