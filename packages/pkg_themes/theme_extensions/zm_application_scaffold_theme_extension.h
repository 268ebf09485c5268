/*
 * Holds two optional colours and exposes them together as one tuple of references, so that generic
 * code can go through them without naming them.
 */
#pragma once

#include <QColor>

#include <optional>
#include <tuple>
#include <utility>

#include "pkg_themes/theme_extensions/zm_theme_extension.h"

namespace pkg_themes {

// Background colours of the application scaffold: the window and the page body.
class ZMApplicationScaffoldThemeExtension final
    : public ZMThemeExtensionOf<ZMApplicationScaffoldThemeExtension> {
public:
    // Called without arguments it leaves both colours unset, and a single argument sets only the
    // window colour.
    explicit ZMApplicationScaffoldThemeExtension(std::optional<QColor> backgroundColor = {},
                                                 std::optional<QColor> bodyBackgroundColor = {})
        : backgroundColor(std::move(backgroundColor)),
          bodyBackgroundColor(std::move(bodyBackgroundColor)) {}

    std::optional<QColor> backgroundColor;
    std::optional<QColor> bodyBackgroundColor;

    // The tuple refers to the fields of s and must not outlive it; a const s gives read-only
    // references.
    static auto tie(auto& s) { return std::tie(s.backgroundColor, s.bodyBackgroundColor); }
};

}  // namespace pkg_themes
