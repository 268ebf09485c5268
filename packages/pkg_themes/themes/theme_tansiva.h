#pragma once

#include <memory>

#include "pkg_themes/themes/base_theme.h"

namespace pkg_themes {

// Crimson brand.
class ThemeTansiva final : public BaseTheme {
public:
    // The shared instance, built on first use.
    static const ThemeTansiva& instance();
    // A new, built instance apart from the shared one.
    static std::unique_ptr<ThemeTansiva> create();

private:
    ThemeTansiva();
};

}  // namespace pkg_themes
