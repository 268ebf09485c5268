/*
 * Combines, converts and blends text styles whose fields may be unset. Merging and font conversion
 * apply just the fields that are set and leave the rest to the underlying style or font. Blending
 * needs values on both ends, so it borrows a missing size or spacing from the other style.
 */
#include "pkg_themes/theme_data/zm_text_style.h"

#include <algorithm>
#include <cmath>

#include "pkg_themes/utils/zm_lerp.h"

namespace pkg_themes {

namespace {

// An unset source leaves target as it is, so merge can override a field but never clear one.
template <class T>
void takeIfSet(std::optional<T>& target, const std::optional<T>& source) {
    if (source) {
        target = source;
    }
}

// Out of range weights are pulled to the nearest end: 0 becomes 100 and 1000 becomes 900.
QFont::Weight toQtWeight(int weight) {
    // Qt 6 uses the same 100..900 scale as the themes.
    return static_cast<QFont::Weight>(std::clamp(weight, 100, 900));
}

}  // namespace

ZMTextStyle ZMTextStyle::merge(const ZMTextStyle& other) const {
    ZMTextStyle r = *this;
    takeIfSet(r.fontFamily, other.fontFamily);
    takeIfSet(r.fontSize, other.fontSize);
    takeIfSet(r.fontWeight, other.fontWeight);
    takeIfSet(r.height, other.height);
    takeIfSet(r.letterSpacing, other.letterSpacing);
    takeIfSet(r.color, other.color);
    return r;
}

// Line height and colour are not carried into the font; whoever draws the text has to apply them
// separately.
QFont ZMTextStyle::toFont(const QFont& base) const {
    QFont font = base;
    if (fontFamily) {
        font.setFamilies({*fontFamily});
    }
    // Qt accepts only positive pixel sizes. They are whole numbers, so 14.5 is rounded to 15.
    if (fontSize && *fontSize > 0) {
        font.setPixelSize(static_cast<int>(std::lround(*fontSize)));
    }
    if (fontWeight) {
        font.setWeight(toQtWeight(*fontWeight));
    }
    if (letterSpacing) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
    }
    return font;
}

std::optional<ZMTextStyle> lerp(const std::optional<ZMTextStyle>& a,
                                const std::optional<ZMTextStyle>& b, double t) {
    if (!a && !b) {
        return std::nullopt;
    }
    // The set style is used at every t and only its colour fades. At t = 1 with b unset the result
    // is still a style, not nullopt.
    if (!a || !b) {
        ZMTextStyle r = a ? *a : *b;
        r.color = a ? lerpColor(a->color, std::nullopt, t) : lerpColor(std::nullopt, b->color, t);
        return r;
    }
    // The nearer style supplies the family, the line height and a weight that only one side sets.
    ZMTextStyle r = t < 0.5 ? *a : *b;
    // A size set on one side only stays that size instead of growing from zero.
    r.fontSize = lerpDouble(a->fontSize ? a->fontSize : b->fontSize,
                            b->fontSize ? b->fontSize : a->fontSize, t);
    r.letterSpacing = lerpDouble(a->letterSpacing ? a->letterSpacing : b->letterSpacing,
                                 b->letterSpacing ? b->letterSpacing : a->letterSpacing, t);
    if (a->fontWeight && b->fontWeight) {
        // Weights come in steps of 100.
        const double w = lerpDouble(*a->fontWeight / 100.0, *b->fontWeight / 100.0, t);
        // Halfway from 400 to 700 is 5.5, which rounds to 6 and gives 600. The clamp holds the
        // result in 100 to 900 if t overshoots.
        r.fontWeight = std::clamp(static_cast<int>(std::lround(w)), 1, 9) * 100;
    }
    r.color = lerpColor(a->color, b->color, t);
    return r;
}

ZMTextTheme ZMTextTheme::apply(const QColor& color) const {
    ZMTextTheme r = *this;
    // The pointers refer to the copy r, so this theme is unchanged. A role added to the struct
    // must be listed here too, or it keeps its old colour.
    for (ZMTextStyle* s :
         {&r.displayLarge, &r.displayMedium, &r.displaySmall, &r.headlineLarge, &r.headlineMedium,
          &r.headlineSmall, &r.titleLarge, &r.titleMedium, &r.titleSmall, &r.bodyLarge,
          &r.bodyMedium, &r.bodySmall, &r.labelLarge, &r.labelMedium, &r.labelSmall}) {
        s->color = color;
    }
    return r;
}

}  // namespace pkg_themes
