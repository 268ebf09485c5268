#pragma once

#include "pkg_icons/enums/zm_icons.h"
#include "pkg_icons/vo/zm_lucide_icons_svg.h"

#include <QMap>
#include <QString>

namespace pkg_icons {

// The Lucide table: the icons that are drawn from an outline SVG, each with the Lucide icon
// it uses (several values share one icon). The SVG sources are embedded in the library.
const QMap<ZMIcons, ZMLucideIconsSvg>& zmLucideIconsSvgTable();

// The entry of `icon`, or nullptr when the icon is a font glyph.
const ZMLucideIconsSvg* zmLucideIconsSvg(ZMIcons icon);

// Resource path of an embedded Lucide source, ":/pkg_icons/lucide/<name>.svg".
QString zmLucideResourcePath(const QString& lucideName);

// Resource path of the icon set's licence text.
QString zmLucideLicenseResourcePath();

}  // namespace pkg_icons
