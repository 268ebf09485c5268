#pragma once

#include <memory>

#include "pkg_themes/themes/base_theme.h"

namespace pkg_themes {

// Blue brand; the theme this program uses.
class ThemeZelmor final : public BaseTheme {
public:
    // The shared instance, built on first use.
    static const ThemeZelmor& instance();
    // A new, built instance apart from the shared one.
    static std::unique_ptr<ThemeZelmor> create();

private:
    ThemeZelmor();
};

}  // namespace pkg_themes
