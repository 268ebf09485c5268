#pragma once

#include <memory>

#include "pkg_themes/themes/base_theme.h"

namespace pkg_themes {

// Navy brand on a light grey app bar, with black icons.
class ThemeSanvir final : public BaseTheme {
public:
    // The shared instance, built on first use.
    static const ThemeSanvir& instance();
    // A new, built instance apart from the shared one.
    static std::unique_ptr<ThemeSanvir> create();

    ZMThemeData from(const ZMThemeData& base) const override;

private:
    ThemeSanvir();
};

}  // namespace pkg_themes
