#pragma once

#include "pkg_icons/enums/zm_icons.h"
#include "pkg_icons/vo/zm_icon_glyph.h"

namespace pkg_icons {

inline constexpr char kZMImpositionIconsFamily[] = "ZMImpositionIcons";
inline constexpr char kMaterialIconsFamily[] = "MaterialIcons";
inline constexpr char kLucideFontFamily[] = "lucide";

// The glyph table: a font glyph for every icon. Only the icons without a Lucide entry are
// ever drawn from it; the Lucide ones point into the icon set's own font.
const ZMIconGlyph& zmIconGlyph(ZMIcons icon);

}  // namespace pkg_icons
