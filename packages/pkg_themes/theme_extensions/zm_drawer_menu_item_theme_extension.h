/*
 * Keeps the optional background and foreground colours of a menu entry in its two states as one
 * theme extension record, with tie() giving the base template access to them.
 */
#pragma once

#include <QColor>

#include <optional>
#include <tuple>
#include <utility>

#include "pkg_themes/theme_extensions/zm_theme_extension.h"

namespace pkg_themes {

// Colours of a drawer menu entry, normal and selected.
class ZMDrawerMenuItemThemeExtension final
    : public ZMThemeExtensionOf<ZMDrawerMenuItemThemeExtension> {
public:
    // Each initialiser names the member outside the parentheses and the parameter of the same name
    // inside, so the move empties the parameter.
    explicit ZMDrawerMenuItemThemeExtension(std::optional<QColor> backgroundColor = {},
                                            std::optional<QColor> foregroundColor = {},
                                            std::optional<QColor> selectedBackgroundColor = {},
                                            std::optional<QColor> selectedForegroundColor = {})
        : backgroundColor(std::move(backgroundColor)),
          foregroundColor(std::move(foregroundColor)),
          selectedBackgroundColor(std::move(selectedBackgroundColor)),
          selectedForegroundColor(std::move(selectedForegroundColor)) {}

    std::optional<QColor> backgroundColor;
    std::optional<QColor> foregroundColor;
    // Unset stays distinct from any real colour, and nothing here falls back to the normal pair.
    std::optional<QColor> selectedBackgroundColor;
    std::optional<QColor> selectedForegroundColor;

    static auto tie(auto& s) {
        return std::tie(s.backgroundColor, s.foregroundColor, s.selectedBackgroundColor,
                        s.selectedForegroundColor);
    }
};

}  // namespace pkg_themes
