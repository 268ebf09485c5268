/*
 * Carries a navigation width and two optional colours as a theme extension record. The base
 * template works on them through tie().
 */
#pragma once

#include <QColor>

#include <optional>
#include <tuple>
#include <utility>

#include "pkg_themes/theme_extensions/zm_theme_extension.h"

namespace pkg_themes {

// Desktop frame: the width of the navigation side bar (always set), its colours.
class ZMDesktopThemeExtension final : public ZMThemeExtensionOf<ZMDesktopThemeExtension> {
public:
    explicit ZMDesktopThemeExtension(double navigationWidth = 50.0,
                                     std::optional<QColor> navigationColor = {},
                                     std::optional<QColor> navigationForegroundColor = {})
        : navigationWidth(navigationWidth),
          navigationColor(std::move(navigationColor)),
          navigationForegroundColor(std::move(navigationForegroundColor)) {}

    // Plain double, so a record built without arguments still has a usable 50.0, and lerp picks
    // the non-optional overload of field().
    double navigationWidth;
    std::optional<QColor> navigationColor;
    std::optional<QColor> navigationForegroundColor;

    // The generic parameter binds to const and mutable records alike, and lerpWith() needs the
    // mutable form to write its result.
    static auto tie(auto& s) {
        return std::tie(s.navigationWidth, s.navigationColor, s.navigationForegroundColor);
    }
};

}  // namespace pkg_themes
