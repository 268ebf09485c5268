#pragma once

#include <memory>

#include "pkg_themes/themes/base_theme.h"

namespace pkg_themes {

// Indigo brand.
class ThemeBrokkel final : public BaseTheme {
public:
    // The shared instance, built on first use.
    static const ThemeBrokkel& instance();
    // A new, built instance apart from the shared one.
    static std::unique_ptr<ThemeBrokkel> create();

private:
    ThemeBrokkel();
};

}  // namespace pkg_themes
