#pragma once

#include <QString>

#include <optional>

namespace pkg_icons {

// A glyph of an icon font: the fallback form of an icon without an SVG source.
struct ZMIconGlyph {
    char32_t codePoint = 0;
    QString fontFamily;
    std::optional<QString> fontPackage;
    bool matchTextDirection = false;

    bool operator==(const ZMIconGlyph&) const = default;
};

}  // namespace pkg_icons
