#pragma once

#include <QColor>
#include <QMarginsF>
#include <QRgb>

#include <optional>

// Interpolation of the value kinds that themes hold, with the toolkit's rules for unset
// values, so that animated theme changes fade as the widgets expect.
namespace pkg_themes {

// An opaque or translucent colour from its ARGB value (QColor(QRgb) would drop the alpha).
inline QColor argb(QRgb value) {
    return QColor::fromRgba(value);
}

// Channel-wise on 8-bit values, each result truncated toward zero and clamped to 0..255.
QColor lerpColor(const QColor& a, const QColor& b, double t);

// An unset side is the other colour with its alpha scaled (fades in from transparent);
// both unset stays unset.
std::optional<QColor> lerpColor(const std::optional<QColor>& a, const std::optional<QColor>& b,
                                double t);

double lerpDouble(double a, double b, double t);

// An unset side counts as 0; both unset stays unset.
std::optional<double> lerpDouble(const std::optional<double>& a, const std::optional<double>& b,
                                 double t);

QMarginsF lerpMargins(const QMarginsF& a, const QMarginsF& b, double t);

// An unset side counts as zero insets; both unset stays unset.
std::optional<QMarginsF> lerpMargins(const std::optional<QMarginsF>& a,
                                     const std::optional<QMarginsF>& b, double t);

}  // namespace pkg_themes
