#pragma once

#include <memory>

#include "pkg_themes/interfaces/i_theme.h"
#include "pkg_themes/theme_data/zm_theme_data.h"

namespace pkg_themes {

// The neutral entry: the standard themes with a colour scheme generated from blue 0xFF2196F3.
// Both variants carry the scheme generated for light brightness, so the dark theme counts
// as light.
class ThemeDefault final : public ITheme {
public:
    static const ThemeDefault& instance();
    static std::unique_ptr<ThemeDefault> create();

    const ZMThemeData& light() const override { return light_; }
    const ZMThemeData& dark() const override { return dark_; }

private:
    ThemeDefault();

    ZMThemeData light_;
    ZMThemeData dark_;
};

}  // namespace pkg_themes
