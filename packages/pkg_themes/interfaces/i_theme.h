#pragma once

#include "pkg_themes/theme_data/zm_theme_data.h"

namespace pkg_themes {

// A catalogue entry: a light and a dark theme, built once.
class ITheme {
public:
    virtual ~ITheme() = default;

    virtual const ZMThemeData& light() const = 0;
    virtual const ZMThemeData& dark() const = 0;

protected:
    ITheme() = default;
    ITheme(const ITheme&) = default;
    ITheme& operator=(const ITheme&) = default;
};

}  // namespace pkg_themes
