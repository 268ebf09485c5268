#pragma once

#include <QString>

#include <array>

namespace pkg_themes {

// The catalogue of themes, in index order.
enum class ZMTheme { Default, Quendo, Ardalo, Tansiva, Zelmor, Mirodex, Sanvir, Brokkel };

inline constexpr std::array<ZMTheme, 8> kZMThemeValues = {
    ZMTheme::Default, ZMTheme::Quendo,  ZMTheme::Ardalo, ZMTheme::Tansiva,
    ZMTheme::Zelmor,  ZMTheme::Mirodex, ZMTheme::Sanvir, ZMTheme::Brokkel};

// The value's name alone: "Brokkel".
QString name(ZMTheme theme);

// "ZMTheme.Brokkel".
QString toString(ZMTheme theme);

}  // namespace pkg_themes
