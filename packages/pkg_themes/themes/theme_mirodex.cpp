/*
 * Describes a blue brand as data for BaseTheme: four constructor colours, the app bar pair and
 * three extension lists. mirodexOptions() runs first, its result goes into the base constructor,
 * and create() then calls build() on the complete object. instance() goes through create() too, so
 * the shared theme and a separate one are set up by the same steps.
 */
#include "pkg_themes/themes/theme_mirodex.h"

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

BaseTheme::Options mirodexOptions() {
    const QColor white = argb(0xFFFFFFFF);
    BaseTheme::Options o;
    o.appBar = argb(0xFF005CB2);
    o.onAppBar = white;
    o.withDefaultButtonShapes = true;
    // Entries whose colours do not depend on brightness, so they are written once. The two
    // std::nullopt values leave those form field settings unset instead of giving them a colour or
    // size.
    o.extensions = {
        std::make_shared<ZMButtonThemeExtension>(50.0, 37.5, 10.0, 5.0, false, false, false),
        std::make_shared<ZMCustomerStorageUsedIndicatorThemeExtension>(
            argb(0xFFBEDCF9), argb(0xFF005CB2), argb(0xFF005CB2)),
        std::make_shared<ZMCampaignThemeExtension>(argb(0xFFF0EFF0), white, argb(0xFF005CB2), white,
                                                   argb(0xFF00ADF0), white, argb(0xFF005CB2), white,
                                                   argb(0xFFBEDCF9)),
        std::make_shared<ZMDesktopThemeExtension>(50.0, argb(0xFFCCF1FF), argb(0xDD000000)),
        std::make_shared<ZMFormFieldThemeExtension>(std::nullopt, std::nullopt,
                                                    QMarginsF(0, 5, 0, 5),
                                                    ZMBoxDecoration::filled(argb(0xFFCCF1FF))),
    };
    // Even the light scaffold passes its second colour through darken(), with 80 where the dark
    // list uses 100 on the same 0xFFBEDCF9.
    o.extensionsLight = {
        std::make_shared<ZMApplicationScaffoldThemeExtension>(argb(0xFFF0EFF0),
                                                              darken(argb(0xFFBEDCF9), 80)),
        std::make_shared<ZMDrawerMenuThemeExtension>(white, argb(0xFFCCF1FF)),
        std::make_shared<ZMDrawerMenuItemThemeExtension>(white, argb(0xFF005CB2), white,
                                                         argb(0xFF00ADF0)),
    };
    // The menu item differs from its light counterpart in two places: the first white is darkened,
    // and 0xFF005CB2 becomes white. Its last two colours are unchanged, so a change to them
    // belongs in both lists.
    o.extensionsDark = {
        std::make_shared<ZMApplicationScaffoldThemeExtension>(darken(argb(0xFFCCF1FF), 200),
                                                              darken(argb(0xFFBEDCF9), 100)),
        std::make_shared<ZMDrawerMenuThemeExtension>(darken(white, 200), darken(white, 100)),
        std::make_shared<ZMDrawerMenuItemThemeExtension>(darken(white, 200), white, white,
                                                         argb(0xFF00ADF0)),
    };
    return o;
}

}  // namespace

const ThemeMirodex& ThemeMirodex::instance() {
    static const std::unique_ptr<ThemeMirodex> theme = create();
    return *theme;
}

std::unique_ptr<ThemeMirodex> ThemeMirodex::create() {
    std::unique_ptr<ThemeMirodex> theme(new ThemeMirodex());
    // Runs after the constructor has finished, because a virtual call made from a base constructor
    // would not reach an override in a derived class.
    theme->build();
    return theme;
}

ThemeMirodex::ThemeMirodex()
    : BaseTheme(argb(0xFFED2E1C), argb(0xFF005CB2), argb(0xFF00ADF0), argb(0xFFCCF1FF),
                mirodexOptions()) {}

}  // namespace pkg_themes
