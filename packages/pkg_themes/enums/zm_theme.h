#pragma once

#include <QString>

#include <array>

namespace pkg_themes {

// The catalogue of themes, in index order.
enum class ZMTheme { Default, Quendo, Ardalo, Tansiva, Zelmor, Mirodex, Sanvir, Brokkel };

inline constexpr std::array<ZMTheme, 8> kZMThemeValues = {
    ZMTheme::Default, ZMTheme::Quendo,  ZMTheme::Ardalo, ZMTheme::Tansiva,
    ZMTheme::Zelmor,  ZMTheme::Mirodex, ZMTheme::Sanvir, ZMTheme::Brokkel};

}  // namespace pkg_themes

// Texts of the values. A namespace of their own keeps argument-dependent lookup from
// offering them where a toString of another kind is meant (QtTest's, for one).
namespace pkg_themes::ZMThemeText {

// The value's name alone: "Brokkel".
QString name(ZMTheme theme);

// "ZMTheme.Brokkel".
QString toString(ZMTheme theme);

}  // namespace pkg_themes::ZMThemeText
