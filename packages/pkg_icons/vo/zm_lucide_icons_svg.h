#pragma once

#include <QString>

namespace pkg_icons {

// One Lucide outline icon: its Lucide name (e.g. "bug") and its SVG source.
struct ZMLucideIconsSvg {
    QString name;
    QString svg;

    bool operator==(const ZMLucideIconsSvg&) const = default;
};

}  // namespace pkg_icons
