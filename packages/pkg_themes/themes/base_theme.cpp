/*
 * Derives a light and a dark theme from brand colours and options. create() constructs the object
 * and then calls build(), which runs from() on each standard theme. There, colorsFor() first
 * settles the palette of the variant, and the style functions turn that palette, with parts of the
 * base theme, into component themes. extensionsFor() then completes the extension records. The
 * results are stored for light() and dark(), which throw until they exist.
 */
#include "pkg_themes/themes/base_theme.h"

#include <stdexcept>
#include <utility>

#include "pkg_core_ui/extensions/color_extension.h"
#include "pkg_themes/theme_data/zm_standard_themes.h"
#include "pkg_themes/theme_extensions/zm_button_theme_extension.h"
#include "pkg_themes/theme_extensions/zm_dialog_theme_extension.h"

namespace pkg_themes {

namespace CE = pkg_core_ui::ColorExtension;

namespace {

// The literals are 0xAARRGGBB, so the leading FF means opaque. fromRgba() keeps that alpha byte,
// while QColor's constructor from a QRgb ignores it.
const QColor kWhite = QColor::fromRgba(0xFFFFFFFF);
const QColor kLightGrey = QColor::fromRgba(0xFFCFCFCF);
const QColor kDisabled = QColor::fromRgba(0xFFDCDCDC);
const QColor kTeal = QColor::fromRgba(0xFF009688);
const QColor kTooltipBorder = QColor::fromRgba(0xFFCFD8DC);

// The style with a new size and weight 500, as the titles use it.
ZMTextStyle titleAt(const ZMTextStyle& style, double size) {
    // Works on a copy, so family, colour and whatever else the style holds carry over.
    ZMTextStyle r = style;
    r.fontSize = size;
    r.fontWeight = 500;
    return r;
}

// Sets size and colour alone; the other fields keep the defaults of ZMTextStyle.
ZMTextStyle sizedIn(double size, const QColor& color) {
    ZMTextStyle r;
    r.fontSize = size;
    r.color = color;
    return r;
}

QColor withAlpha(const QColor& c, int alpha) {
    // Goes through the 8-bit RGBA value, so the result is in RGB form whatever colour model c
    // used. The new alpha, from 0 to 255, replaces the one c had.
    QColor r = QColor::fromRgba(c.rgba());
    r.setAlpha(alpha);
    return r;
}

// Overlay of a pressed control stronger than of a hovered or focused one.
ZMStateProperty<QColor> overlay(const QColor& c) {
    // Alpha 25 of 255 is about 10 percent, 15 about 6 percent. The second argument is the fallback
    // for states without an entry, hovered and focused among them.
    return ZMStateProperty<QColor>::resolveWith({{ZMWidgetState::pressed, withAlpha(c, 25)}},
                                                withAlpha(c, 15));
}

// The tooltip box: teal fill, a thin light border, square corners.
struct ToolTipBorderDecoration {
    static ZMBoxDecoration all(double radius) {
        ZMBoxDecoration d;
        d.color = kTeal;
        d.border = ZMBorder::all(ZMBorderSide{kTooltipBorder, 1.0, ZMBorderStyle::solid});
        // Whatever radius is asked for, the corners stay square.
        if (radius != 0.0) {
            d.borderRadius = 0.0;
        }
        return d;
    }
};

}  // namespace

std::unique_ptr<BaseTheme> BaseTheme::create(const QColor& accent, const QColor& primary,
                                             const QColor& secondary, const QColor& tertiary,
                                             Options options) {
    // Plain new, because std::make_unique cannot reach the protected constructor. The object here
    // is a BaseTheme itself, so build() uses BaseTheme::from(); a subclass needs its own factory
    // that calls build() after construction.
    std::unique_ptr<BaseTheme> theme(
        new BaseTheme(accent, primary, secondary, tertiary, std::move(options)));
    theme->build();
    return theme;
}

// The highlight colour is fixed here rather than passed in, but colorsFor() still greys it in the
// dark variant like the brand colours.
BaseTheme::BaseTheme(const QColor& accent, const QColor& primary, const QColor& secondary,
                     const QColor& tertiary, Options options)
    : accent_(accent),
      primary_(primary),
      secondary_(secondary),
      tertiary_(tertiary),
      highlight_(QColor::fromRgba(0xFFCFD8DC)),
      options_(std::move(options)) {}

void BaseTheme::build() {
    // A second call must not replace the themes, since callers may hold the references that
    // light() and dark() returned.
    if (light_) {
        return;
    }
    light_ = from(ZMStandardThemes::light());
    dark_ = from(ZMStandardThemes::dark());
}

const ZMThemeData& BaseTheme::light() const {
    if (!light_) {
        throw std::logic_error("BaseTheme::light() before build()");
    }
    // The reference points into this object and lives no longer than it does.
    return *light_;
}

const ZMThemeData& BaseTheme::dark() const {
    if (!dark_) {
        throw std::logic_error("BaseTheme::dark() before build()");
    }
    return *dark_;
}

// Brightness comes from base, not from a parameter, so from() works for either standard theme. The
// braces fill Colors by position: primary, secondary, tertiary, accent, highlight, surface, flag.
// Accent is fourth here although the constructor takes it first.
BaseTheme::Colors BaseTheme::colorsFor(const ZMThemeData& base) const {
    const bool light = base.colorScheme.brightness == ZMBrightness::light;
    if (light) {
        return {primary_, secondary_, tertiary_, accent_, highlight_, kWhite, true};
    }
    return {CE::monochrome(primary_),
            CE::monochrome(secondary_),
            CE::monochrome(tertiary_),
            CE::monochrome(accent_),
            CE::monochrome(highlight_),
            CE::mostContrastingBlackOrWhite(kWhite),
            false};
}

ZMThemeExtensions BaseTheme::extensionsFor(const Colors& c) const {
    // Later sources win: shared records come first, then those of the variant replace any of the
    // same type in place. The defaults below are added only for types still absent, so they never
    // override a record from the options.
    ZMThemeExtensions list = options_.extensions;
    list.addAll(c.light ? options_.extensionsLight : options_.extensionsDark);
    if (!list.contains<ZMButtonThemeExtension>()) {
        list.add(std::make_shared<const ZMButtonThemeExtension>(50.0, 50.0, 10.0, 5.0));
    }
    if (!list.contains<ZMDialogThemeExtension>()) {
        // In the light variant the header is the secondary colour, the body white and the footer
        // 0xCFCFCF. In the dark variant the header is the greyed primary and the body black.
        const QColor header = c.light ? c.s : c.p;
        const QColor footer = c.light ? kLightGrey : CE::darken(kLightGrey, 200);
        list.add(std::make_shared<const ZMDialogThemeExtension>(
            std::nullopt, header, c.w, footer, CE::mostContrastingBlackOrWhite(header),
            CE::mostContrastingBlackOrWhite(c.w), CE::mostContrastingBlackOrWhite(kLightGrey)));
    }
    return list;
}

ZMThemeData BaseTheme::from(const ZMThemeData& base) const {
    const Colors c = colorsFor(base);
    // Starting from a full copy means that whatever is not assigned below keeps the base theme's
    // value. Steps that need original values read base rather than r, so they do not depend on the
    // order of assignments.
    ZMThemeData r = base;
    r.colorScheme = styleColorScheme(base.colorScheme, c);
    r.textTheme = styleTextTheme(base);
    r.primaryTextTheme = stylePrimaryTextTheme(base);
    r.appBarTheme = styleAppBarTheme(base, c);
    r.drawerTheme.backgroundColor = c.w;
    r.drawerTheme.shape = ZMShapeBorder{};
    r.dividerTheme.color = CE::darken(c.w, 200);
    r.dialogTheme = styleDialogTheme(c);
    r.elevatedButtonTheme = styleElevatedButtonTheme(c);
    r.filledButtonTheme = styleFilledButtonTheme(c);
    // Takes base as well, because text buttons use its colour scheme and not the one just put into
    // r.
    r.textButtonTheme = styleTextButtonTheme(base, c.w);
    r.outlinedButtonTheme = styleOutlinedButtonTheme(c.p);
    r.iconTheme = styleIconTheme(base, c.p);
    r.snackBarTheme = styleSnackBarTheme(c.p);
    r.datePickerTheme = styleDatePickerTheme(c);
    r.floatingActionButtonTheme = styleFloatingActionButtonTheme(c.a);
    r.tabBarTheme = styleTabBarTheme(c);
    r.tooltipTheme = styleTooltipTheme();
    r.popupMenuTheme = stylePopupMenuTheme(c.w);
    // List tile and input decoration themes stay as in base.

    r.primaryColor = c.p;
    r.primaryColorDark = CE::darken(c.p, 75);
    r.primaryColorLight = CE::lighten(c.p, 75);
    r.highlightColor = c.h;
    r.disabledColor = kDisabled;
    r.scaffoldBackgroundColor = c.w;
    r.canvasColor = c.w;
    r.cardColor = c.w;
    // Replaces the list as a whole: extension records that base carried are not merged in.
    r.extensions = extensionsFor(c);
    return r;
}

ZMColorScheme BaseTheme::styleColorScheme(const ZMColorScheme& base, const Colors& c) const {
    // Roles not assigned here, brightness among them, stay as in base. Each "on" colour below is
    // computed from the very colour assigned to its partner, so a changed surface needs its
    // partner changed too.
    ZMColorScheme s = base;
    s.primary = c.p;
    s.onPrimary = CE::mostContrastingBlackOrWhite(c.p);
    s.primaryContainer = c.w;
    s.onPrimaryContainer = CE::mostContrastingBlackOrWhite(c.w);
    // Inverse primary reuses the secondary colour.
    s.inversePrimary = c.s;
    s.secondary = c.s;
    s.onSecondary = CE::mostContrastingBlackOrWhite(c.s);
    s.secondaryContainer = c.w;
    s.onSecondaryContainer = CE::mostContrastingBlackOrWhite(c.w);
    s.tertiary = c.t;
    s.onTertiary = CE::mostContrastingBlackOrWhite(c.t);
    s.tertiaryContainer = kLightGrey;
    s.onTertiaryContainer = CE::mostContrastingBlackOrWhite(kLightGrey);
    s.surface = c.w;
    s.surfaceTint = c.w;
    s.surfaceContainer = c.w;
    return s;
}

namespace {
// The kit's body sizes, and titles derived from one title style at the kit's sizes.
ZMTextTheme withKitSizes(ZMTextTheme t, const ZMTextStyle& title) {
    // Body styles change in size only, whereas the three titles are replaced entirely by copies of
    // title. Both callers pass a title from base and t is a copy, so overwriting titleLarge does
    // not affect the two titles after it.
    t.bodyLarge.fontSize = 16;
    t.bodyMedium.fontSize = 14;
    t.bodySmall.fontSize = 12;
    t.titleLarge = titleAt(title, 18);
    t.titleMedium = titleAt(title, 14);
    t.titleSmall = titleAt(title, 12);
    return t;
}
}  // namespace

ZMTextTheme BaseTheme::styleTextTheme(const ZMThemeData& base) const {
    return withKitSizes(base.textTheme, base.textTheme.titleLarge);
}

ZMTextTheme BaseTheme::stylePrimaryTextTheme(const ZMThemeData& base) const {
    // The titles come from the ordinary text theme, colour included.
    return withKitSizes(base.primaryTextTheme, base.textTheme.titleLarge);
}

ZMAppBarTheme BaseTheme::styleAppBarTheme(const ZMThemeData& base, const Colors& c) const {
    QColor foreground = CE::mostContrastingBlackOrWhite(c.p);
    if (options_.onAppBar) {
        foreground = c.light ? *options_.onAppBar
                             : CE::mostContrastingBlackOrWhite(CE::monochrome(*options_.onAppBar));
    }
    // Size and other icon settings survive from base when it has an app bar icon theme; only the
    // colour is replaced. The app bar theme itself starts from defaults, so nothing else of base's
    // app bar carries over.
    ZMIconThemeData icons = base.appBarTheme.iconTheme.value_or(ZMIconThemeData{});
    icons.color = foreground;

    ZMAppBarTheme a;
    // A given app bar colour is a brand decision and is not greyed in the dark variant.
    a.backgroundColor = options_.appBar.value_or(c.p);
    a.foregroundColor = foreground;
    a.centerTitle = false;
    a.toolbarHeight = 56;
    a.iconTheme = icons;
    a.actionsIconTheme = icons;
    return a;
}

ZMDialogTheme BaseTheme::styleDialogTheme(const Colors& c) const {
    ZMDialogTheme d;
    d.shape = ZMShapeBorder::roundedRectangle(10);
    // White in the light variant, the greyed primary in the dark one, which sets the dialog apart
    // from the black surface around it.
    d.backgroundColor = c.light ? c.w : c.p;
    return d;
}

// Common base of the elevated and filled buttons. Text and icon share one colour chosen by
// contrast with the fill, and the overlay is made from w, the surface colour, rather than from the
// fill.
ZMButtonStyle BaseTheme::styleButton(const QColor& color, const QColor& w) const {
    const QColor on = CE::mostContrastingBlackOrWhite(color);
    ZMButtonStyle b;
    b.backgroundColor = ZMStateProperty<QColor>::all(color);
    b.foregroundColor = ZMStateProperty<QColor>::all(on);
    b.iconColor = ZMStateProperty<QColor>::all(on);
    b.overlayColor = overlay(w);
    b.padding = QMarginsF();
    b.mouseCursor = Qt::PointingHandCursor;
    if (!options_.withDefaultButtonShapes) {
        // A transparent side keeps the size equal to that of an outlined button.
        b.shape = ZMShapeBorder::roundedRectangle(
            5, ZMBorderSide{QColor::fromRgba(0x00000000), 2.0, ZMBorderStyle::solid, -1.0});
    }
    return b;
}

ZMButtonStyle BaseTheme::styleElevatedButtonTheme(const Colors& c) const {
    // Same arguments as for the filled button, so both kinds look alike; a change in styleButton()
    // reaches both.
    return styleButton(c.p, c.w);
}

ZMButtonStyle BaseTheme::styleFilledButtonTheme(const Colors& c) const {
    return styleButton(c.p, c.w);
}

ZMButtonStyle BaseTheme::styleTextButtonTheme(const ZMThemeData& base, const QColor& w) const {
    // The toolkit's own surface and on-surface, not the kit's.
    const ZMColorScheme& scheme = base.colorScheme;
    // Padding, cursor and shape are not set here, so withDefaultButtonShapes has no effect on text
    // buttons.
    ZMButtonStyle b;
    b.backgroundColor = ZMStateProperty<QColor>::all(scheme.surface);
    // The disabled entry wins for disabled buttons; other states fall back to onSurface.
    b.foregroundColor = ZMStateProperty<QColor>::resolveWith({{ZMWidgetState::disabled, kDisabled}},
                                                             scheme.onSurface);
    b.iconColor = ZMStateProperty<QColor>::all(scheme.onSurface);
    b.overlayColor = overlay(w);
    return b;
}

ZMButtonStyle BaseTheme::styleOutlinedButtonTheme(const QColor& color) const {
    ZMButtonStyle b;
    // The overlay is tinted with the outline colour itself, as no background is set here that it
    // would have to stand out from.
    b.overlayColor = overlay(color);
    b.iconColor = ZMStateProperty<QColor>::all(color);
    // Width 2.0 matches the transparent side in styleButton(); change both together or the button
    // kinds differ in size.
    b.side = ZMBorderSide{color, 2.0, ZMBorderStyle::solid};
    b.padding = QMarginsF();
    b.mouseCursor = Qt::PointingHandCursor;
    if (!options_.withDefaultButtonShapes) {
        b.shape = ZMShapeBorder::roundedRectangle(5);
    }
    return b;
}

ZMIconThemeData BaseTheme::styleIconTheme(const ZMThemeData& base, const QColor& color) const {
    // Copying base first keeps its other icon settings, with the colour alone replaced.
    ZMIconThemeData i = base.iconTheme;
    i.color = color;
    return i;
}

ZMSnackBarTheme BaseTheme::styleSnackBarTheme(const QColor& color) const {
    ZMSnackBarTheme s;
    s.backgroundColor = color;
    // Text is black or white, whichever contrasts more with the bar, at size 12.
    s.contentTextStyle = sizedIn(12, CE::mostContrastingBlackOrWhite(color));
    return s;
}

ZMDatePickerTheme BaseTheme::styleDatePickerTheme(const Colors& c) const {
    ZMDatePickerTheme d;
    d.backgroundColor = c.light ? c.w : c.p;
    d.shape = ZMShapeBorder::roundedRectangle(10);
    // On the dark variant today's date becomes white, the contrast to the black surface. The light
    // variant leaves the field unset.
    if (!c.light) {
        d.todayForegroundColor = CE::mostContrastingBlackOrWhite(c.w);
    }
    return d;
}

ZMFloatingActionButtonTheme BaseTheme::styleFloatingActionButtonTheme(const QColor& accent) const {
    ZMFloatingActionButtonTheme f;
    // The accent arrives already greyed in the dark variant, so the contrast is taken from the
    // colour actually shown.
    f.backgroundColor = accent;
    f.foregroundColor = CE::mostContrastingBlackOrWhite(accent);
    f.mouseCursor = Qt::PointingHandCursor;
    return f;
}

ZMTabBarTheme BaseTheme::styleTabBarTheme(const Colors& c) const {
    ZMTabBarTheme t;
    t.indicatorColor = c.a;
    // Gives black on the white surface and white on the black one. The unselected label is the
    // same mid grey in both variants.
    t.labelColor = CE::mostContrastingBlackOrWhite(c.w);
    t.unselectedLabelColor = QColor::fromRgba(0xFF7F7F7F);
    return t;
}

ZMTooltipTheme BaseTheme::styleTooltipTheme() const {
    ZMTooltipTheme t;
    t.decoration = ToolTipBorderDecoration::all(5);
    // Each side gets 20 / 3, about 6.67, so the padding adds about 13.33 to the width and to the
    // height. No palette is passed in, which makes the tooltip identical in both variants.
    const double p = 20.0 / 3.0;
    t.padding = QMarginsF(p, p, p, p);
    t.textStyle = sizedIn(12, CE::mostContrastingBlackOrWhite(kTeal));
    return t;
}

ZMPopupMenuTheme BaseTheme::stylePopupMenuTheme(const QColor& w) const {
    ZMPopupMenuTheme p;
    // Fill and tint both take the variant's surface: white in light, black in dark.
    p.color = w;
    p.surfaceTintColor = w;
    return p;
}

}  // namespace pkg_themes
