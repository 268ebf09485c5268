/*
 * Swaps the extension records of a theme and blends two themes for an animated change. The blend
 * starts as a copy of the target theme and then overwrites selected colours and the extensions
 * with in-between values, so a field without a line of its own jumps to the target at once.
 */
#include "pkg_themes/theme_data/zm_theme_data.h"

#include <utility>

#include "pkg_themes/utils/zm_lerp.h"

namespace pkg_themes {

namespace {

// The result is unset whenever b is, even if a has an icon theme. If only a is missing, b's colour
// is blended from an unset one.
std::optional<ZMIconThemeData> lerpIconColor(const std::optional<ZMIconThemeData>& a,
                                             const std::optional<ZMIconThemeData>& b, double t) {
    if (!b) {
        return b;
    }
    ZMIconThemeData r = *b;
    r.color = lerpColor(a ? a->color : std::nullopt, b->color, t);
    return r;
}

}  // namespace

ZMThemeData ZMThemeData::copyWithExtensions(ZMThemeExtensions records) const {
    ZMThemeData r = *this;
    // records is already a private copy, so moving it avoids a second one.
    r.extensions = std::move(records);
    return r;
}

ZMThemeData lerp(const ZMThemeData& a, const ZMThemeData& b, double t) {
    // Even at t = 0 the text themes and button styles are b's.
    ZMThemeData r = b;
    r.colorScheme = lerp(a.colorScheme, b.colorScheme, t);

    r.appBarTheme.backgroundColor =
        lerpColor(a.appBarTheme.backgroundColor, b.appBarTheme.backgroundColor, t);
    r.appBarTheme.foregroundColor =
        lerpColor(a.appBarTheme.foregroundColor, b.appBarTheme.foregroundColor, t);
    r.appBarTheme.iconTheme = lerpIconColor(a.appBarTheme.iconTheme, b.appBarTheme.iconTheme, t);
    r.appBarTheme.actionsIconTheme =
        lerpIconColor(a.appBarTheme.actionsIconTheme, b.appBarTheme.actionsIconTheme, t);
    r.iconTheme.color = lerpColor(a.iconTheme.color, b.iconTheme.color, t);

    // A loose colour added to ZMThemeData has to join this list to be animated.
    for (QColor ZMThemeData::*c :
         {&ZMThemeData::primaryColor, &ZMThemeData::primaryColorDark,
          &ZMThemeData::primaryColorLight, &ZMThemeData::highlightColor,
          &ZMThemeData::disabledColor, &ZMThemeData::scaffoldBackgroundColor,
          &ZMThemeData::canvasColor, &ZMThemeData::cardColor}) {
        r.*c = lerpColor(a.*c, b.*c, t);
    }

    r.extensions = a.extensions.lerp(b.extensions, t);
    return r;
}

}  // namespace pkg_themes
