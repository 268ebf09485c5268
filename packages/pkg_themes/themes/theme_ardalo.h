#pragma once

#include <memory>

#include "pkg_themes/themes/base_theme.h"

namespace pkg_themes {

// Magenta brand on a white app bar, with the toolkit's button shapes.
class ThemeArdalo final : public BaseTheme {
public:
    // The shared instance, built on first use.
    static const ThemeArdalo& instance();
    // A new, built instance apart from the shared one.
    static std::unique_ptr<ThemeArdalo> create();

private:
    ThemeArdalo();
};

}  // namespace pkg_themes
