#include "pkg_themes/theme_data/zm_decoration.h"

#include "pkg_themes/utils/zm_lerp.h"

namespace pkg_themes {

namespace {

// A side that is absent draws nothing: transparent, zero wide, the same style.
ZMBorderSide vanished(const ZMBorderSide& side) {
    ZMBorderSide r = side;
    // The mask clears alpha and keeps the RGB bits, so 0xFF336699 becomes 0x00336699 and a fade
    // changes opacity without drifting through black.
    r.color = QColor::fromRgba(side.color.rgba() & 0x00FFFFFFu);
    r.width = 0.0;
    return r;
}

// At least one of a and b must be set, because the missing one is built by dereferencing the
// other.
ZMBorder lerpBorder(const std::optional<ZMBorder>& a, const std::optional<ZMBorder>& b, double t) {
    const auto side = [&](ZMBorderSide ZMBorder::*s) {
        const ZMBorderSide from = a ? (*a).*s : vanished((*b).*s);
        const ZMBorderSide to = b ? (*b).*s : vanished((*a).*s);
        return lerp(from, to, t);
    };
    return {side(&ZMBorder::top), side(&ZMBorder::right), side(&ZMBorder::bottom),
            side(&ZMBorder::left)};
}

}  // namespace

ZMBorderSide lerp(const ZMBorderSide& a, const ZMBorderSide& b, double t) {
    // The ends return the inputs untouched, which keeps a style of none; in between, differing
    // styles come out as solid.
    if (t <= 0.0) {
        return a;
    }
    if (t >= 1.0) {
        return b;
    }
    ZMBorderSide r;
    r.width = lerpDouble(a.width, b.width, t);
    r.strokeAlign = lerpDouble(a.strokeAlign, b.strokeAlign, t);
    if (a.style == b.style) {
        r.style = a.style;
        r.color = lerpColor(a.color, b.color, t);
    } else {
        // A side without stroke fades in or out as a transparent copy of the other one.
        r.style = ZMBorderStyle::solid;
        const QColor ca = a.style == ZMBorderStyle::none ? vanished(b).color : a.color;
        const QColor cb = b.style == ZMBorderStyle::none ? vanished(a).color : b.color;
        r.color = lerpColor(ca, cb, t);
    }
    return r;
}

std::optional<ZMBoxDecoration> lerp(const std::optional<ZMBoxDecoration>& a,
                                    const std::optional<ZMBoxDecoration>& b, double t) {
    if (!a && !b) {
        return std::nullopt;
    }
    const ZMBoxDecoration empty;
    const ZMBoxDecoration& da = a ? *a : empty;
    const ZMBoxDecoration& db = b ? *b : empty;
    ZMBoxDecoration r;
    r.color = lerpColor(da.color, db.color, t);
    if (da.border || db.border) {
        // With b's border unset, t = 1 still yields a border, made of transparent sides of zero
        // width.
        r.border = lerpBorder(da.border, db.border, t);
    }
    r.borderRadius = lerpDouble(da.borderRadius, db.borderRadius, t);
    return r;
}

}  // namespace pkg_themes
