/*
 * Blends colours, numbers and margins between two values at position t. The optional overloads
 * settle the unset cases first and then pass plain values to the non-optional ones, which do the
 * arithmetic.
 */
#include "pkg_themes/utils/zm_lerp.h"

#include <algorithm>
#include <cmath>

namespace pkg_themes {

namespace {

// From 0 to 255 at t = 0.5 this gives 127.5, cut to 127. The clamp matters when t leaves 0..1: at
// t = 1.2 the same pair gives 306, held at 255.
int lerpChannel(int a, int b, double t) {
    const double v = a + (b - a) * t;
    return std::clamp(static_cast<int>(v), 0, 255);
}

// Rounds where lerpChannel truncates: alpha 255 at factor 0.5 becomes 128.
QColor scaleAlpha(const QColor& c, double factor) {
    QColor result = QColor::fromRgba(c.rgba());
    result.setAlpha(std::clamp(static_cast<int>(std::lround(c.alpha() * factor)), 0, 255));
    return result;
}

}  // namespace

QColor lerpColor(const QColor& a, const QColor& b, double t) {
    return QColor(lerpChannel(a.red(), b.red(), t), lerpChannel(a.green(), b.green(), t),
                  lerpChannel(a.blue(), b.blue(), t), lerpChannel(a.alpha(), b.alpha(), t));
}

std::optional<QColor> lerpColor(const std::optional<QColor>& a, const std::optional<QColor>& b,
                                double t) {
    if (!a && !b) {
        return std::nullopt;
    }
    if (!a) {
        return scaleAlpha(*b, t);
    }
    if (!b) {
        return scaleAlpha(*a, 1.0 - t);
    }
    return lerpColor(*a, *b, t);
}

double lerpDouble(double a, double b, double t) {
    // Returns equal ends exactly, with no rounding error, and keeps two equal infinities from
    // turning into NaN at t = 0 or 1.
    if (a == b) {
        return a;
    }
    return a * (1.0 - t) + b * t;
}

std::optional<double> lerpDouble(const std::optional<double>& a, const std::optional<double>& b,
                                 double t) {
    if (!a && !b) {
        return std::nullopt;
    }
    // With a = 10, b unset and t = 0.25 the result is 7.5.
    return lerpDouble(a.value_or(0.0), b.value_or(0.0), t);
}

QMarginsF lerpMargins(const QMarginsF& a, const QMarginsF& b, double t) {
    return QMarginsF(lerpDouble(a.left(), b.left(), t), lerpDouble(a.top(), b.top(), t),
                     lerpDouble(a.right(), b.right(), t), lerpDouble(a.bottom(), b.bottom(), t));
}

std::optional<QMarginsF> lerpMargins(const std::optional<QMarginsF>& a,
                                     const std::optional<QMarginsF>& b, double t) {
    if (!a && !b) {
        return std::nullopt;
    }
    return lerpMargins(a.value_or(QMarginsF()), b.value_or(QMarginsF()), t);
}

}  // namespace pkg_themes
