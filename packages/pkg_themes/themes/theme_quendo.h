#pragma once

#include <memory>

#include "pkg_themes/themes/base_theme.h"

namespace pkg_themes {

// Dark blue brand with a white app bar in the light variant.
class ThemeQuendo final : public BaseTheme {
public:
    // The shared instance, built on first use.
    static const ThemeQuendo& instance();
    // A new, built instance apart from the shared one.
    static std::unique_ptr<ThemeQuendo> create();

    ZMThemeData from(const ZMThemeData& base) const override;

private:
    ThemeQuendo();
};

}  // namespace pkg_themes
