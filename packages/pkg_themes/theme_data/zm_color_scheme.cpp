/*
 * Blends two colour schemes by walking a list of pointers to colour members and mixing the same
 * member of a and b through lerpColor.
 */
#include "pkg_themes/theme_data/zm_color_scheme.h"

#include "pkg_themes/utils/zm_lerp.h"

namespace pkg_themes {

ZMColorScheme lerp(const ZMColorScheme& a, const ZMColorScheme& b, double t) {
    // The copy supplies brightness, which is no colour and is not in the list below. Blending a
    // light a with a dark b therefore reports dark at every t, even at 0.
    ZMColorScheme r = b;
    // A colour member left out of this list would keep b's value at every t, and nothing would
    // fail to compile. A role added to ZMColorScheme has to be added here as well; its place in
    // the list does not matter, since each role is mixed on its own.
    for (QColor ZMColorScheme::*role : {
             &ZMColorScheme::primary,
             &ZMColorScheme::onPrimary,
             &ZMColorScheme::primaryContainer,
             &ZMColorScheme::onPrimaryContainer,
             &ZMColorScheme::inversePrimary,
             &ZMColorScheme::secondary,
             &ZMColorScheme::onSecondary,
             &ZMColorScheme::secondaryContainer,
             &ZMColorScheme::onSecondaryContainer,
             &ZMColorScheme::tertiary,
             &ZMColorScheme::onTertiary,
             &ZMColorScheme::tertiaryContainer,
             &ZMColorScheme::onTertiaryContainer,
             &ZMColorScheme::error,
             &ZMColorScheme::onError,
             &ZMColorScheme::errorContainer,
             &ZMColorScheme::onErrorContainer,
             &ZMColorScheme::surface,
             &ZMColorScheme::onSurface,
             &ZMColorScheme::surfaceDim,
             &ZMColorScheme::surfaceBright,
             &ZMColorScheme::surfaceContainerLowest,
             &ZMColorScheme::surfaceContainerLow,
             &ZMColorScheme::surfaceContainer,
             &ZMColorScheme::surfaceContainerHigh,
             &ZMColorScheme::surfaceContainerHighest,
             &ZMColorScheme::surfaceVariant,
             &ZMColorScheme::onSurfaceVariant,
             &ZMColorScheme::surfaceTint,
             &ZMColorScheme::inverseSurface,
             &ZMColorScheme::onInverseSurface,
             &ZMColorScheme::outline,
             &ZMColorScheme::outlineVariant,
             &ZMColorScheme::shadow,
             &ZMColorScheme::scrim,
         }) {
        r.*role = lerpColor(a.*role, b.*role, t);
    }
    return r;
}

}  // namespace pkg_themes
