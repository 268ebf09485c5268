/*
 * Combines a fixed option set with a second pass over the generated theme data. sanvirOptions()
 * feeds the base constructor with app bar colours and extensions, and create() completes the
 * object with build(). from() lets BaseTheme do its work and then overrides icon and app bar
 * colours, depending on whether the result is light or dark.
 */
#include "pkg_themes/themes/theme_sanvir.h"

#include "pkg_core_ui/extensions/color_extension.h"
#include "pkg_themes/extensions/zm_theme_data_extension.h"
#include "pkg_themes/theme_extensions/zm_application_scaffold_theme_extension.h"
#include "pkg_themes/theme_extensions/zm_button_theme_extension.h"
#include "pkg_themes/theme_extensions/zm_campaign_theme_extension.h"
#include "pkg_themes/theme_extensions/zm_customer_storage_used_indicator_theme_extension.h"
#include "pkg_themes/theme_extensions/zm_desktop_theme_extension.h"
#include "pkg_themes/theme_extensions/zm_drawer_menu_item_theme_extension.h"
#include "pkg_themes/theme_extensions/zm_drawer_menu_theme_extension.h"
#include "pkg_themes/theme_extensions/zm_form_field_theme_extension.h"
#include "pkg_themes/utils/zm_lerp.h"

namespace pkg_themes {

namespace {

namespace CE = pkg_core_ui::ColorExtension;

BaseTheme::Options sanvirOptions() {
    const QColor white = argb(0xFFFFFFFF);
    // Alpha 0, so the campaign and desktop entries that use it let the surface behind them show
    // through.
    const QColor transparent = argb(0x00000000);
    const QColor lavender = argb(0xFFCCC9FF);
    BaseTheme::Options o;
    o.appBar = white;
    o.onAppBar = argb(0xFF1A255E);
    o.withDefaultButtonShapes = true;
    // The drawer menu and its items sit in this common list because they keep the navy look in
    // both brightnesses. Only the scaffold needs separate light and dark entries.
    o.extensions = {
        std::make_shared<ZMButtonThemeExtension>(50.0, 37.5, 10.0, 5.0, false, false, false),
        std::make_shared<ZMCustomerStorageUsedIndicatorThemeExtension>(lavender, argb(0xFF7171B4),
                                                                       argb(0xFF1A255E)),
        std::make_shared<ZMCampaignThemeExtension>(transparent, transparent, argb(0xFF1A255E),
                                                   lavender, argb(0xFF7171B4), lavender,
                                                   argb(0xFF1A255E), lavender, argb(0xFF9E9CE3)),
        std::make_shared<ZMDesktopThemeExtension>(50.0, transparent, argb(0xDD000000)),
        std::make_shared<ZMDrawerMenuThemeExtension>(argb(0xFF1A255E)),
        std::make_shared<ZMDrawerMenuItemThemeExtension>(argb(0xFF1A255E), argb(0xFFE9EAEE),
                                                         argb(0xFF9E9CE3), white),
    };
    o.extensionsLight = {
        std::make_shared<ZMApplicationScaffoldThemeExtension>(argb(0xFFF7F7F7), argb(0xFFF0F0F0)),
    };
    o.extensionsDark = {
        std::make_shared<ZMApplicationScaffoldThemeExtension>(CE::darken(argb(0xFFF7F7F7), 200),
                                                              CE::darken(argb(0xFFF0F0F0), 100)),
    };
    return o;
}

}  // namespace

const ThemeSanvir& ThemeSanvir::instance() {
    static const std::unique_ptr<ThemeSanvir> theme = create();
    return *theme;
}

std::unique_ptr<ThemeSanvir> ThemeSanvir::create() {
    std::unique_ptr<ThemeSanvir> theme(new ThemeSanvir());
    // The object is complete by now, so virtual calls made during build() can reach the from()
    // override below.
    theme->build();
    return theme;
}

ThemeSanvir::ThemeSanvir()
    : BaseTheme(argb(0xFFD82331), argb(0xFF1A255E), argb(0xFFE9E9ED), argb(0xFF7171B4),
                sanvirOptions()) {}

ZMThemeData ThemeSanvir::from(const ZMThemeData& base) const {
    // The overrides must follow this call: they adjust single fields of its result and keep the
    // rest.
    ZMThemeData r = BaseTheme::from(base);
    const QColor white = argb(0xFFFFFFFF);
    if (ZMThemeDataExtension::isLight(r)) {
        r.iconTheme.color = argb(0xFF000000);
        // Replaces the background left by the base step. The app bar's foreground and icon theme
        // are not touched in this branch, so they stay as BaseTheme::from() set them.
        r.appBarTheme.backgroundColor = argb(0xFFF7F7F7);
    } else {
        const QColor onWhite = CE::mostContrastingBlackOrWhite(white);
        r.iconTheme.color = argb(0xFFC0C0C0);
        r.appBarTheme.backgroundColor = CE::darken(white, 100);
        r.appBarTheme.foregroundColor = onWhite;
        // Starts from the icon theme already present, if there is one, so that its other settings
        // survive and only the colour changes. The copy is then stored back, which also fills the
        // optional when it was empty.
        ZMIconThemeData icons = r.appBarTheme.iconTheme.value_or(ZMIconThemeData{});
        icons.color = onWhite;
        r.appBarTheme.iconTheme = icons;
    }
    return r;
}

}  // namespace pkg_themes
