/*
 * Fills in the overlay's colours and text styles wherever the caller gives none. The constructor
 * works down a chain: the sheet colour gives the brightness, the brightness gives the handle
 * colour and, together with the background, the colour scheme. dark() passes preset values through
 * the same constructor, while the palette and the input text style are computed on each call.
 */
#include "pkg_feedback/vo/feedback_theme_data.h"

#include "pkg_feedback/utils/brightness_estimate.h"

namespace pkg_feedback {

using pkg_themes::ZMBrightness;
using pkg_themes::ZMColorScheme;
using pkg_themes::ZMTextStyle;

namespace {

// fromRgba keeps the alpha byte, which the QColor(QRgb) constructor ignores; the translucent
// handle and text colours depend on it.
QColor argb(QRgb v) {
    return QColor::fromRgba(v);
}

ZMTextStyle coloured(QRgb v) {
    ZMTextStyle s;
    s.color = argb(v);
    return s;
}

}  // namespace

FeedbackThemeData::FeedbackThemeData(const Params& params)
    : background_(params.background.value_or(argb(0xFF9E9E9E))),
      feedbackSheetColor_(params.feedbackSheetColor.value_or(argb(0xFFFAFAFA))),
      bottomSheetDescriptionStyle_(
          params.bottomSheetDescriptionStyle.value_or(coloured(0xFF000000))) {
    // Set in the body because brightness_ is declared before feedbackSheetColor_: an initialiser
    // would read that colour before it exists. A brightness given in params wins over the
    // estimate.
    brightness_ = params.brightness.value_or(estimateBrightnessForColor(feedbackSheetColor_));
    // On a light sheet a white handle would not show: it is black there.
    dragHandleColor_ = params.dragHandleColor.value_or(
        brightness_ == ZMBrightness::dark ? argb(0x42000000) : argb(0x62000000));
    // The surface role is the overlay's background, not the sheet colour.
    colorScheme_ = params.colorScheme.value_or(defaultColorScheme(brightness_, background_));
}

FeedbackThemeData FeedbackThemeData::dark() {
    Params p;
    p.background = argb(0xFF616161);
    p.dragHandleColor = argb(0x62FFFFFF);
    p.feedbackSheetColor = argb(0xFF303030);
    p.bottomSheetDescriptionStyle = coloured(0xFFFFFFFF);
    p.brightness = ZMBrightness::dark;
    // No scheme is set above, so the constructor derives one from the dark brightness and the
    // background 0xFF616161.
    return FeedbackThemeData(p);
}

QList<QColor> FeedbackThemeData::paletteColors() const {
    // colorName() of the controls column matches these exact values to name them for screen
    // readers.
    return {argb(0xFFF44336), argb(0xFF4CAF50), argb(0xFF2196F3), argb(0xFFFFEB3B)};
}

ZMTextStyle FeedbackThemeData::inputTextStyle() const {
    // The typed text contrasts with the sheet: black text would vanish on a dark one.
    return coloured(brightness_ == ZMBrightness::dark ? 0xDEFFFFFF : 0xFF000000);
}

ZMColorScheme FeedbackThemeData::defaultColorScheme(ZMBrightness brightness,
                                                    const QColor& surface) {
    const bool light = brightness == ZMBrightness::light;
    const QColor black = argb(0xFF000000);
    const QColor white = argb(0xFFFFFFFF);
    // The scheme's background role; this scheme type has none, but the outlines derive from
    // the colour on it.
    const QColor onBackground = light ? black : white;

    ZMColorScheme s;
    s.brightness = brightness;
    s.primary = argb(light ? 0xFF6200EE : 0xFFBB86FC);
    s.onPrimary = light ? white : black;
    s.secondary = argb(0xFF03DAC6);
    s.onSecondary = black;
    s.error = argb(light ? 0xFFB00020 : 0xFFCF6679);
    s.onError = light ? white : black;
    s.surface = surface;
    // Chosen by brightness alone; surface is not examined, so the caller has to pass two that go
    // together.
    s.onSurface = light ? black : white;

    // Every other role falls back on the role it pairs with.
    s.primaryContainer = s.primary;
    s.onPrimaryContainer = s.onPrimary;
    s.inversePrimary = s.onPrimary;
    s.secondaryContainer = s.secondary;
    s.onSecondaryContainer = s.onSecondary;
    // Has to come before the tertiary container roles, which copy it: tertiaryContainer gets
    // 0xFF03DAC6 by way of tertiary and secondary.
    s.tertiary = s.secondary;
    s.onTertiary = s.onSecondary;
    s.tertiaryContainer = s.tertiary;
    s.onTertiaryContainer = s.onTertiary;
    s.errorContainer = s.error;
    s.onErrorContainer = s.onError;
    s.surfaceDim = surface;
    s.surfaceBright = surface;
    s.surfaceContainerLowest = surface;
    s.surfaceContainerLow = surface;
    s.surfaceContainer = surface;
    s.surfaceContainerHigh = surface;
    s.surfaceContainerHighest = surface;
    s.surfaceVariant = surface;
    s.onSurfaceVariant = s.onSurface;
    s.surfaceTint = s.primary;
    // The surface pair swapped: text on the inverse surface takes the surface colour itself.
    s.inverseSurface = s.onSurface;
    s.onInverseSurface = surface;
    s.outline = onBackground;
    s.outlineVariant = onBackground;
    s.shadow = black;
    s.scrim = black;
    return s;
}

}  // namespace pkg_feedback
