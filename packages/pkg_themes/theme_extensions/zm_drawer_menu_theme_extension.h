/*
 * Stores two optional drawer colours as a theme extension record that the base template
 * interpolates and compares through tie().
 */
#pragma once

#include <QColor>

#include <optional>
#include <tuple>
#include <utility>

#include "pkg_themes/theme_extensions/zm_theme_extension.h"

namespace pkg_themes {

// Colours of the drawer menu and its header.
class ZMDrawerMenuThemeExtension final : public ZMThemeExtensionOf<ZMDrawerMenuThemeExtension> {
public:
    // With both defaults this is also the default constructor; explicit keeps a lone colour from
    // turning into a record.
    explicit ZMDrawerMenuThemeExtension(std::optional<QColor> backgroundColor = {},
                                        std::optional<QColor> headerColor = {})
        : backgroundColor(std::move(backgroundColor)), headerColor(std::move(headerColor)) {}

    std::optional<QColor> backgroundColor;
    std::optional<QColor> headerColor;

    static auto tie(auto& s) { return std::tie(s.backgroundColor, s.headerColor); }
};

}  // namespace pkg_themes
