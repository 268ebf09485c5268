/*
 * Supplies one brand's colours and extension set to BaseTheme and hands out the finished theme.
 * The private constructor passes four colours plus the result of ardaloOptions(), which sorts the
 * extensions into a common list, a light list and a dark list. Callers get an object through
 * create(), which also runs build(), or through instance(), which keeps one such object for the
 * rest of the run.
 */
#include "pkg_themes/themes/theme_ardalo.h"

#include "pkg_core_ui/extensions/color_extension.h"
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

using pkg_core_ui::ColorExtension::darken;

// A free function, so that its result can be an argument of the base constructor, before the
// ThemeArdalo object itself is ready for use.
BaseTheme::Options ardaloOptions() {
    const QColor white = argb(0xFFFFFFFF);
    const QColor black = argb(0xFF000000);
    BaseTheme::Options o;
    o.appBar = white;
    o.onAppBar = argb(0xFFE4007A);
    o.withDefaultButtonShapes = true;
    // The form field margins run left, top, right, bottom, so 5 applies above and below only. The
    // desktop entry's 0xDD000000 is black at alpha 221 of 255.
    o.extensions = {
        std::make_shared<ZMButtonThemeExtension>(50.0, 37.5, 10.0, 5.0, false, false, false),
        std::make_shared<ZMCustomerStorageUsedIndicatorThemeExtension>(argb(0xFFFADCEC),
                                                                       argb(0xFFE4007A), black),
        std::make_shared<ZMCampaignThemeExtension>(argb(0xFFF7F7F7), white, argb(0xFFE4007A), white,
                                                   argb(0xFF707070), white, black, white,
                                                   argb(0xFFC0C0C0)),
        std::make_shared<ZMDesktopThemeExtension>(50.0, argb(0xFFF7F7F7), argb(0xDD000000)),
        std::make_shared<ZMFormFieldThemeExtension>(std::nullopt, std::nullopt,
                                                    QMarginsF(0, 5, 0, 5),
                                                    ZMBoxDecoration::filled(argb(0xFFF6F5F5))),
    };
    o.extensionsLight = {
        std::make_shared<ZMApplicationScaffoldThemeExtension>(argb(0xFFF7F7F7), argb(0xFFF0F0F0)),
        std::make_shared<ZMDrawerMenuThemeExtension>(white, white),
        std::make_shared<ZMDrawerMenuItemThemeExtension>(white, black, white, argb(0xFFE4007A)),
    };
    // Repeats the three types of the light list. The surface colours go through darken(), while
    // the magenta of the menu item is the same in both lists.
    o.extensionsDark = {
        std::make_shared<ZMApplicationScaffoldThemeExtension>(darken(argb(0xFFF7F7F7), 200),
                                                              darken(argb(0xFFF0F0F0), 100)),
        std::make_shared<ZMDrawerMenuThemeExtension>(darken(white, 200), darken(white, 100)),
        std::make_shared<ZMDrawerMenuItemThemeExtension>(darken(white, 200), black, white,
                                                         argb(0xFFE4007A)),
    };
    return o;
}

}  // namespace

const ThemeArdalo& ThemeArdalo::instance() {
    static const std::unique_ptr<ThemeArdalo> theme = create();
    return *theme;
}

std::unique_ptr<ThemeArdalo> ThemeArdalo::create() {
    // Plain new, because std::make_unique cannot reach the private constructor.
    std::unique_ptr<ThemeArdalo> theme(new ThemeArdalo());
    theme->build();
    return theme;
}

ThemeArdalo::ThemeArdalo()
    : BaseTheme(argb(0xFFED2E1C), argb(0xFFE4007A), argb(0xFFF7F7F7), argb(0xFFFADCEC),
                ardaloOptions()) {}

}  // namespace pkg_themes
