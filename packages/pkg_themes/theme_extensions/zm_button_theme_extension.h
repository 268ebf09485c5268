/*
 * Groups optional button measures and switches in one record and exposes them as a tuple of
 * references, through which generic code can reach them in a fixed order.
 */
#pragma once

#include <optional>
#include <tuple>
#include <utility>

#include "pkg_themes/theme_extensions/zm_theme_extension.h"

namespace pkg_themes {

// Sizes and flags of the kit's buttons. ZMIconButton reads spacing (the gap between its
// children, 15 when unset) and showIcon.
class ZMButtonThemeExtension final : public ZMThemeExtensionOf<ZMButtonThemeExtension> {
public:
    // Arguments are positional, and swapping two of the four sizes or two of the three flags still
    // compiles. An unset value differs from 0 or false: it leaves the choice to the reader of the
    // record.
    explicit ZMButtonThemeExtension(std::optional<double> minWidth = {},
                                    std::optional<double> height = {},
                                    std::optional<double> radius = {},
                                    std::optional<double> spacing = {},
                                    std::optional<bool> upperCase = {},
                                    std::optional<bool> showLabel = {},
                                    std::optional<bool> showIcon = {})
        : minWidth(std::move(minWidth)),
          height(std::move(height)),
          radius(std::move(radius)),
          spacing(std::move(spacing)),
          upperCase(std::move(upperCase)),
          showLabel(std::move(showLabel)),
          showIcon(std::move(showIcon)) {}

    std::optional<double> minWidth;
    std::optional<double> height;
    std::optional<double> radius;
    std::optional<double> spacing;
    std::optional<bool> upperCase;
    std::optional<bool> showLabel;
    std::optional<bool> showIcon;

    // A field added to the class must be named here as well, or code working through the tuple
    // will miss it. The tuple mixes doubles and bools, so such code has to handle both types.
    static auto tie(auto& s) {
        return std::tie(s.minWidth, s.height, s.radius, s.spacing, s.upperCase, s.showLabel,
                        s.showIcon);
    }
};

}  // namespace pkg_themes
