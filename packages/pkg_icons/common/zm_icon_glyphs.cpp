/*
 * Builds, at the first request, one array that maps an icon's enum value to a font glyph, and
 * answers later requests by index. Three sources fill it in turn: the kit's own font, numbered by
 * position; a hand-written list of Material code points; and the Lucide table, whose icon names
 * become code points through a generated list. The enum values serve as array indices, so they
 * must stay below kZMIconsCount.
 */
#include "pkg_icons/common/zm_icon_glyphs.h"

#include "pkg_icons/common/zm_lucide_icons_svg.h"

#include <QHash>

#include <array>

namespace pkg_icons {

namespace {

// The kit's own font, at consecutive code points from 0xF101.
constexpr ZMIcons kImpositionIcons[] = {
    ZMIcons::anchorCenterBottom,
    ZMIcons::anchorCenterCenter,
    ZMIcons::anchorCenterTop,
    ZMIcons::anchorHCenter,
    ZMIcons::anchorHLeft,
    ZMIcons::anchorHRight,
    ZMIcons::anchorLeftBottom,
    ZMIcons::anchorLeftCenter,
    ZMIcons::anchorLeftTop,
    ZMIcons::anchorRightBottom,
    ZMIcons::anchorRightCenter,
    ZMIcons::anchorRightTop,
    ZMIcons::anchorVBottom,
    ZMIcons::anchorVCenter,
    ZMIcons::anchorVTop,
    ZMIcons::bleed,
    ZMIcons::cropmarksOff,
    ZMIcons::cropmarksOn,
    ZMIcons::distributionBlackColumns,
    ZMIcons::distributionBlackRows,
    ZMIcons::distributionBlack,
    ZMIcons::distributionColumns,
    ZMIcons::distributionRows,
    ZMIcons::distribution,
    ZMIcons::facingHeadToFoot,
    ZMIcons::facingHeadToHead,
    ZMIcons::facingSideBySide,
    ZMIcons::facingWideHeadToFoot,
    ZMIcons::facingWideHeadToHead,
    ZMIcons::facingWideSideBySide,
    ZMIcons::flowdirectionHorizontal,
    ZMIcons::flowdirectionVertical,
    ZMIcons::flowstartBottomLeft,
    ZMIcons::flowstartBottomRight,
    ZMIcons::flowstartGridBottomLeft,
    ZMIcons::flowstartGridBottomRight,
    ZMIcons::flowstartGridTopLeft,
    ZMIcons::flowstartGridTopRight,
    ZMIcons::flowstartTopLeft,
    ZMIcons::flowstartTopRight,
    ZMIcons::impositionBottom,
    ZMIcons::impositionCenterBottom,
    ZMIcons::impositionCenterCenter,
    ZMIcons::impositionCenterTop,
    ZMIcons::impositionCenter,
    ZMIcons::impositionLeftBottom,
    ZMIcons::impositionLeftCenter,
    ZMIcons::impositionLeftTop,
    ZMIcons::impositionLeft,
    ZMIcons::impositionRightBottom,
    ZMIcons::impositionRightCenter,
    ZMIcons::impositionRightTop,
    ZMIcons::impositionRight,
    ZMIcons::impositionTop,
    ZMIcons::interspaceHorizontal,
    ZMIcons::interspaceVertical,
    ZMIcons::interspace,
    ZMIcons::locationBigLeftRight,
    ZMIcons::locationBigTopBottom,
    ZMIcons::locationLeftRight,
    ZMIcons::locationLightLeftRight,
    ZMIcons::locationLightNone,
    ZMIcons::locationLightTopBottom,
    ZMIcons::locationNone,
    ZMIcons::locationTopBottom,
    ZMIcons::orientateEast,
    ZMIcons::orientateNorth,
    ZMIcons::orientateSouth,
    ZMIcons::orientateWest,
    ZMIcons::pageboxesNo,
    ZMIcons::pageboxes,
    ZMIcons::positionLandscape,
    ZMIcons::positionPortrait,
    ZMIcons::rotateLeft,
    ZMIcons::rotateRight,
    ZMIcons::typeDoubleSided,
    ZMIcons::typeSingleSided,
};
// The position in the array decides the glyph: the first entry gets 0xF101, the sixteenth (bleed)
// 0xF110 and the last 0xF14D. Inserting or reordering entries shifts the glyphs of those behind
// them; this check notices only a changed length.
static_assert(std::size(kImpositionIcons) == 77);

struct MaterialGlyph {
    ZMIcons icon;
    char32_t codePoint;
};

// Glyphs of the standard Material Icons font. keyComma has no glyph there and is the plain
// comma.
constexpr MaterialGlyph kMaterialIcons[] = {
    {ZMIcons::abc, 0xEB94},
    {ZMIcons::circle, 0xEF4A},
    {ZMIcons::dropDown, 0xE5C5},
    {ZMIcons::filePdf, 0xE415},
    {ZMIcons::formatOverline, 0xEB65},
    {ZMIcons::gear, 0xE8B8},
    {ZMIcons::keyComma, 0x002C},
    {ZMIcons::keyEnter, 0xE31B},
    {ZMIcons::keySpace, 0xE256},
    {ZMIcons::onetwothree, 0xEB8D},
    {ZMIcons::overline, 0xEB65},
    {ZMIcons::palette, 0xE40A},
    {ZMIcons::savePdf, 0xEB60},
    {ZMIcons::scanner, 0xE329},
    {ZMIcons::shapeLine, 0xF108},
    {ZMIcons::straighten, 0xE41C},
    {ZMIcons::valueAddDiap, 0xE146},
    {ZMIcons::valueSubtractDiap, 0xE909},
    {ZMIcons::yesDiap, 0xE834},
    {ZMIcons::noDiap, 0xF230},
};
// A code point identifies a glyph only together with its font family: shapeLine has 0xF108 here,
// which in the kit's own font is anchorLeftCenter. Two icons may also share a glyph, as
// formatOverline and overline do.
static_assert(std::size(kMaterialIcons) == 20);

// The name must match the Lucide name in the SVG table exactly, since it is the lookup key.
struct LucideCodePoint {
    const char* name;
    char32_t codePoint;
};

// Generated at configure time from the icon set's font code points.
constexpr LucideCodePoint kLucideCodePoints[] = {
#include "lucide_codepoints.inc"
};

// Fills the hash once, at the first call. A name that the generated list lacks gives 0, not an
// error.
char32_t lucideCodePoint(const QString& name) {
    static const QHash<QString, char32_t> byName = [] {
        QHash<QString, char32_t> map;
        for (const LucideCodePoint& entry : kLucideCodePoints) {
            map.insert(QString::fromLatin1(entry.name), entry.codePoint);
        }
        return map;
    }();
    return byName.value(name, 0);
}

std::array<ZMIconGlyph, kZMIconsCount> buildTable() {
    // Slots start as default glyphs, so an icon found in none of the three sources keeps code
    // point 0 and an empty font family.
    std::array<ZMIconGlyph, kZMIconsCount> table{};
    char32_t codePoint = 0xF101;
    for (ZMIcons icon : kImpositionIcons) {
        table[static_cast<std::size_t>(icon)] =
            ZMIconGlyph{codePoint++, QString::fromLatin1(kZMImpositionIconsFamily),
                        QStringLiteral("pkg_icons"), false};
    }
    for (const MaterialGlyph& glyph : kMaterialIcons) {
        table[static_cast<std::size_t>(glyph.icon)] = ZMIconGlyph{
            glyph.codePoint, QString::fromLatin1(kMaterialIconsFamily), std::nullopt, false};
    }
    // These entries are written last, so they would replace a glyph set above for the same icon.
    // Asking for the whole table also loads every embedded SVG source, although only the keys and
    // names are used here.
    const auto& lucide = zmLucideIconsSvgTable();
    for (auto it = lucide.constBegin(); it != lucide.constEnd(); ++it) {
        table[static_cast<std::size_t>(it.key())] =
            ZMIconGlyph{lucideCodePoint(it.value().name), QString::fromLatin1(kLucideFontFamily),
                        QStringLiteral("lucide-static"), false};
    }
    return table;
}

}  // namespace

const ZMIconGlyph& zmIconGlyph(ZMIcons icon) {
    static const std::array<ZMIconGlyph, kZMIconsCount> table = buildTable();
    // The table is static and not changed after it is built, so callers may keep the reference. A
    // value beyond the table makes at() throw std::out_of_range.
    return table.at(static_cast<std::size_t>(icon));
}

}  // namespace pkg_icons
