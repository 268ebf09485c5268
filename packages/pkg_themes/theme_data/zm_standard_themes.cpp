/*
 * Builds complete light and dark themes, and colour schemes derived from a seed colour. A theme
 * starts from the fixed baseline scheme, and its text themes and most of its loose colours are
 * then read from that scheme, so the scheme has to be filled in first. The seed route is
 * independent of the themes: it turns one colour into five HSL palettes and picks a lightness for
 * each role. Both routes take their error roles from the same helper.
 */
#include "pkg_themes/theme_data/zm_standard_themes.h"

#include <cmath>

#include "pkg_colors/utils/color_conversions.h"
#include "pkg_colors/vo/hsl.h"
#include "pkg_core_ui/extensions/color_extension.h"
#include "pkg_themes/utils/zm_lerp.h"

namespace pkg_themes::ZMStandardThemes {

namespace {

// Takes the line height in pixels, as type scales list it, and stores it as the multiple of the
// font size that ZMTextStyle expects. The font family stays unset and so inherits.
ZMTextStyle style(double size, double lineHeight, int weight, double letterSpacing,
                  const QColor& color) {
    ZMTextStyle s;
    s.fontSize = size;
    // A 24 pixel line for 16 pixel text gives 1.5; size must not be zero.
    s.height = lineHeight / size;
    s.fontWeight = weight;
    s.letterSpacing = letterSpacing;
    s.color = color;
    return s;
}

// A hue and saturation held fixed while the lightness varies, so all tones of one palette look
// related.
struct Palette {
    double hue;
    double saturation;

    // t runs from 0 to 100 and becomes the HSL lightness, so tone 40 asks for 0.4. Tone 0 is black
    // and tone 100 white whatever the hue. The divisor is 100.0 because an integer division would
    // turn every tone below 100 into 0.
    QColor tone(int t) const {
        const pkg_colors::RGB rgb =
            pkg_colors::HSL2RGB(pkg_colors::HSL(hue, saturation, t / 100.0));
        return pkg_core_ui::RgbExtension::toColor(rgb);
    }
};

// Writes only the four error roles and leaves the rest of s alone. Since no seed enters here,
// errors keep the same colours in every scheme built in this namespace.
void setBaselineErrors(ZMColorScheme& s, ZMBrightness brightness) {
    const bool light = brightness == ZMBrightness::light;
    s.error = argb(light ? 0xFFB3261E : 0xFFF2B8B5);
    s.onError = argb(light ? 0xFFFFFFFF : 0xFF601410);
    s.errorContainer = argb(light ? 0xFFF9DEDC : 0xFF8C1D18);
    s.onErrorContainer = argb(light ? 0xFF410E0B : 0xFFF9DEDC);
}

ZMThemeData standardTheme(ZMBrightness brightness) {
    const bool light = brightness == ZMBrightness::light;
    ZMThemeData t;
    t.colorScheme = baselineColorScheme(brightness);
    // An alias into t, not a copy, so it must be bound to a scheme that is already filled; the
    // assignments below read their colours through it.
    const ZMColorScheme& cs = t.colorScheme;

    // Text on surfaces in on-surface; the baseline primary contrasts with the surface in both
    // brightnesses, so text on it takes the surface colour.
    t.textTheme = typography(cs.onSurface);
    t.primaryTextTheme = typography(cs.surface);

    t.iconTheme.size = 24;
    t.iconTheme.fill = 0;
    t.iconTheme.weight = 400;
    t.iconTheme.grade = 0;
    t.iconTheme.opticalSize = 48;
    t.iconTheme.opacity = 1;
    t.iconTheme.applyTextScaling = false;
    // The leading byte is alpha: 0xDD is 221 of 255, so light icons are black at about 87 percent
    // and let a little of the background through, while dark ones are opaque white.
    t.iconTheme.color = argb(light ? 0xDD000000 : 0xFFFFFFFF);

    // In the dark theme the loose primary colour is the surface colour, not the scheme's primary.
    // Code that needs the accent in both brightnesses has to read colorScheme.primary.
    t.primaryColor = light ? cs.primary : cs.surface;
    t.primaryColorLight = light ? cs.primaryContainer : argb(0xFF9E9E9E);
    t.primaryColorDark = light ? cs.onPrimaryContainer : argb(0xFF000000);
    // Both of these are translucent and depend on what lies beneath them. The highlight has about
    // 40 percent opacity in light and 25 in dark, the disabled colour about 38 percent in both.
    t.highlightColor = argb(light ? 0x66BCBCBC : 0x40CCCCCC);
    t.disabledColor = argb(light ? 0x61000000 : 0x62FFFFFF);
    // Scaffold, canvas and card share one colour, so a card does not stand out from the page by
    // its fill alone.
    t.scaffoldBackgroundColor = cs.surface;
    t.canvasColor = cs.surface;
    t.cardColor = cs.surface;
    return t;
}

}  // namespace

// The arguments of each row are font size, line height, weight, letter spacing and colour. The
// first row therefore stores a height of 64 / 57, about 1.12.
ZMTextTheme typography(const QColor& color) {
    ZMTextTheme t;
    t.displayLarge = style(57, 64, 400, -0.25, color);
    t.displayMedium = style(45, 52, 400, 0, color);
    t.displaySmall = style(36, 44, 400, 0, color);
    t.headlineLarge = style(32, 40, 400, 0, color);
    t.headlineMedium = style(28, 36, 400, 0, color);
    t.headlineSmall = style(24, 32, 400, 0, color);
    t.titleLarge = style(22, 28, 400, 0, color);
    t.titleMedium = style(16, 24, 500, 0.15, color);
    t.titleSmall = style(14, 20, 500, 0.1, color);
    t.bodyLarge = style(16, 24, 400, 0.5, color);
    t.bodyMedium = style(14, 20, 400, 0.25, color);
    t.bodySmall = style(12, 16, 400, 0.4, color);
    t.labelLarge = style(14, 20, 500, 0.1, color);
    t.labelMedium = style(12, 16, 500, 0.5, color);
    t.labelSmall = style(11, 16, 500, 0.5, color);
    return t;
}

// The roles are literal values and not computed from tones, so passing the baseline primary to
// colorSchemeFromSeed does not reproduce this table exactly. A new role has to be entered in both
// branches, or after them if it is the same in both.
ZMColorScheme baselineColorScheme(ZMBrightness brightness) {
    ZMColorScheme s;
    s.brightness = brightness;
    if (brightness == ZMBrightness::light) {
        s.primary = argb(0xFF6750A4);
        s.onPrimary = argb(0xFFFFFFFF);
        s.primaryContainer = argb(0xFFEADDFF);
        s.onPrimaryContainer = argb(0xFF21005D);
        s.inversePrimary = argb(0xFFD0BCFF);
        s.secondary = argb(0xFF625B71);
        s.onSecondary = argb(0xFFFFFFFF);
        s.secondaryContainer = argb(0xFFE8DEF8);
        s.onSecondaryContainer = argb(0xFF1D192B);
        s.tertiary = argb(0xFF7D5260);
        s.onTertiary = argb(0xFFFFFFFF);
        s.tertiaryContainer = argb(0xFFFFD8E4);
        s.onTertiaryContainer = argb(0xFF31111D);
        s.surface = argb(0xFFFFFBFE);
        s.onSurface = argb(0xFF1C1B1F);
        s.surfaceDim = argb(0xFFDED8E1);
        s.surfaceBright = argb(0xFFFEF7FF);
        s.surfaceContainerLowest = argb(0xFFFFFFFF);
        s.surfaceContainerLow = argb(0xFFF7F2FA);
        s.surfaceContainer = argb(0xFFF3EDF7);
        s.surfaceContainerHigh = argb(0xFFECE6F0);
        s.surfaceContainerHighest = argb(0xFFE6E0E9);
        s.surfaceVariant = argb(0xFFE7E0EC);
        s.onSurfaceVariant = argb(0xFF49454F);
        s.surfaceTint = argb(0xFF6750A4);
        s.inverseSurface = argb(0xFF313033);
        s.onInverseSurface = argb(0xFFF4EFF4);
        s.outline = argb(0xFF79747E);
        s.outlineVariant = argb(0xFFCAC4D0);
    } else {
        s.primary = argb(0xFFD0BCFF);
        s.onPrimary = argb(0xFF381E72);
        s.primaryContainer = argb(0xFF4F378B);
        s.onPrimaryContainer = argb(0xFFEADDFF);
        s.inversePrimary = argb(0xFF6750A4);
        s.secondary = argb(0xFFCCC2DC);
        s.onSecondary = argb(0xFF332D41);
        s.secondaryContainer = argb(0xFF4A4458);
        s.onSecondaryContainer = argb(0xFFE8DEF8);
        s.tertiary = argb(0xFFEFB8C8);
        s.onTertiary = argb(0xFF492532);
        s.tertiaryContainer = argb(0xFF633B48);
        s.onTertiaryContainer = argb(0xFFFFD8E4);
        s.surface = argb(0xFF1C1B1F);
        s.onSurface = argb(0xFFE6E1E5);
        s.surfaceDim = argb(0xFF141218);
        s.surfaceBright = argb(0xFF3B383E);
        s.surfaceContainerLowest = argb(0xFF0F0D13);
        s.surfaceContainerLow = argb(0xFF1D1B20);
        s.surfaceContainer = argb(0xFF211F26);
        s.surfaceContainerHigh = argb(0xFF2B2930);
        s.surfaceContainerHighest = argb(0xFF36343B);
        s.surfaceVariant = argb(0xFF49454F);
        s.onSurfaceVariant = argb(0xFFCAC4D0);
        s.surfaceTint = argb(0xFFD0BCFF);
        s.inverseSurface = argb(0xFFE6E1E5);
        s.onInverseSurface = argb(0xFF313033);
        s.outline = argb(0xFF938F99);
        s.outlineVariant = argb(0xFF49454F);
    }
    setBaselineErrors(s, brightness);
    s.shadow = argb(0xFF000000);
    s.scrim = argb(0xFF000000);
    return s;
}

// Only hue and saturation of the seed are used. Its lightness is dropped, so the seed itself need
// not appear in the result, and a dark and a pale shade of one hue lead to nearly the same scheme.
// A grey seed has zero saturation and makes every role except the error ones grey.
ZMColorScheme colorSchemeFromSeed(const QColor& seed, ZMBrightness brightness) {
    const pkg_colors::HSL hsl = pkg_colors::RGB2HSL(pkg_core_ui::ColorExtension::toRGB(seed));
    const double h = hsl.hue();
    const double sat = hsl.saturation();
    // For a seed saturation of 0.6 the five palettes get 0.6, 0.2, 0.3, 0.03 and 0.06.
    const Palette p{h, sat};
    const Palette s{h, sat / 3.0};
    // The remainder keeps the turned hue below 360: a seed hue of 330 gives 390, which wraps to
    // 30.
    const Palette t{std::fmod(h + 60.0, 360.0), sat / 2.0};
    const Palette n{h, sat * 0.05};
    const Palette nv{h, sat * 0.10};

    const bool light = brightness == ZMBrightness::light;
    // Tone pairs: light value, dark value.
    const auto pick = [light](const Palette& palette, int lightTone, int darkTone) {
        return palette.tone(light ? lightTone : darkTone);
    };

    ZMColorScheme c;
    c.brightness = brightness;
    // A fill and the text on it lie far apart in tone so that the text stays readable: 40 against
    // 100 in light, 80 against 20 in dark. Changing one tone of such a pair affects the contrast
    // of both roles.
    c.primary = pick(p, 40, 80);
    c.onPrimary = pick(p, 100, 20);
    c.primaryContainer = pick(p, 90, 30);
    c.onPrimaryContainer = pick(p, 10, 90);
    c.inversePrimary = pick(p, 80, 40);
    c.secondary = pick(s, 40, 80);
    c.onSecondary = pick(s, 100, 20);
    c.secondaryContainer = pick(s, 90, 30);
    c.onSecondaryContainer = pick(s, 10, 90);
    c.tertiary = pick(t, 40, 80);
    c.onTertiary = pick(t, 100, 20);
    c.tertiaryContainer = pick(t, 90, 30);
    c.onTertiaryContainer = pick(t, 10, 90);
    c.surface = pick(n, 98, 6);
    c.onSurface = pick(n, 10, 90);
    c.surfaceDim = pick(n, 87, 6);
    c.surfaceBright = pick(n, 98, 24);
    // From lowest to highest the containers move away from their starting tone in opposite
    // directions: light goes down from 100 to 90, dark goes up from 4 to 22.
    c.surfaceContainerLowest = pick(n, 100, 4);
    c.surfaceContainerLow = pick(n, 96, 10);
    c.surfaceContainer = pick(n, 94, 12);
    c.surfaceContainerHigh = pick(n, 92, 17);
    c.surfaceContainerHighest = pick(n, 90, 22);
    c.surfaceVariant = pick(nv, 90, 30);
    c.onSurfaceVariant = pick(nv, 30, 80);
    // Copied from the role above, so it has to come after primary is assigned.
    c.surfaceTint = c.primary;
    c.inverseSurface = pick(n, 20, 90);
    c.onInverseSurface = pick(n, 95, 20);
    c.outline = pick(nv, 50, 60);
    c.outlineVariant = pick(nv, 80, 30);
    // Tone 0 has no lightness, so shadow and scrim are black for any seed.
    c.shadow = n.tone(0);
    c.scrim = n.tone(0);
    setBaselineErrors(c, brightness);
    return c;
}

// Each call builds the whole theme again and returns it by value; nothing is cached here.
ZMThemeData light() {
    return standardTheme(ZMBrightness::light);
}

// Runs the same builder as light(), so type sizes and icon metrics match and only colours and
// brightness differ.
ZMThemeData dark() {
    return standardTheme(ZMBrightness::dark);
}

}  // namespace pkg_themes::ZMStandardThemes
