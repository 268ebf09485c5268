/*
 * Supplies one interpolation overload per field type, from which ZMThemeExtensionOf::lerpWith()
 * picks at compile time for each entry of a record's tie().
 */
#pragma once

#include <QColor>
#include <QMarginsF>

#include <optional>

#include "pkg_themes/theme_data/zm_decoration.h"
#include "pkg_themes/theme_data/zm_text_style.h"
#include "pkg_themes/utils/zm_lerp.h"

// How each kind of extension field moves between two records.
namespace pkg_themes::extension_lerp {

// An unset side is handed on unchanged, so lerpColor decides what a missing colour means.
inline std::optional<QColor> field(const std::optional<QColor>& a, const std::optional<QColor>& b,
                                   double t) {
    return lerpColor(a, b, t);
}

inline std::optional<double> field(const std::optional<double>& a, const std::optional<double>& b,
                                   double t) {
    return lerpDouble(a, b, t);
}

// For fields that always hold a value. A plain bool or int would also land here by conversion, so
// flags have to be optional<bool> to reach the overload below.
inline double field(double a, double b, double t) {
    return lerpDouble(a, b, t);
}

// Flags do not animate: the target's value holds from the first frame on.
inline std::optional<bool> field(const std::optional<bool>&, const std::optional<bool>& b, double) {
    // Even at t = 0 the result is b, and an unset b gives an unset result.
    return b;
}

inline std::optional<QMarginsF> field(const std::optional<QMarginsF>& a,
                                      const std::optional<QMarginsF>& b, double t) {
    return lerpMargins(a, b, t);
}

inline std::optional<ZMTextStyle> field(const std::optional<ZMTextStyle>& a,
                                        const std::optional<ZMTextStyle>& b, double t) {
    return lerp(a, b, t);
}

inline std::optional<ZMBoxDecoration> field(const std::optional<ZMBoxDecoration>& a,
                                            const std::optional<ZMBoxDecoration>& b, double t) {
    return lerp(a, b, t);
}

}  // namespace pkg_themes::extension_lerp
