#pragma once

#include <memory>

#include "pkg_themes/themes/base_theme.h"

namespace pkg_themes {

// Zelmor's colours with its own app bar colours, button shapes and extensions.
class ThemeMirodex final : public BaseTheme {
public:
    // The shared instance, built on first use.
    static const ThemeMirodex& instance();
    // A new, built instance apart from the shared one.
    static std::unique_ptr<ThemeMirodex> create();

private:
    ThemeMirodex();
};

}  // namespace pkg_themes
