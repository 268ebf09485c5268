#pragma once

#include <QColor>

#include "pkg_themes/theme_data/zm_brightness.h"
#include "pkg_themes/theme_data/zm_button_style.h"
#include "pkg_themes/theme_data/zm_color_scheme.h"
#include "pkg_themes/theme_data/zm_component_themes.h"
#include "pkg_themes/theme_data/zm_text_style.h"
#include "pkg_themes/theme_extensions/zm_theme_extensions.h"

namespace pkg_themes {

// A complete theme: colour scheme, text themes, component themes, a few loose colours and
// the kit's extension records. Plain data, cheap to copy (extensions are shared records).
struct ZMThemeData {
    ZMColorScheme colorScheme;
    ZMTextTheme textTheme;
    ZMTextTheme primaryTextTheme;

    ZMIconThemeData iconTheme;
    ZMAppBarTheme appBarTheme;
    ZMDrawerTheme drawerTheme;
    ZMDividerTheme dividerTheme;
    ZMDialogTheme dialogTheme;
    ZMButtonStyle elevatedButtonTheme;
    ZMButtonStyle filledButtonTheme;
    ZMButtonStyle textButtonTheme;
    ZMButtonStyle outlinedButtonTheme;
    ZMSnackBarTheme snackBarTheme;
    ZMDatePickerTheme datePickerTheme;
    ZMFloatingActionButtonTheme floatingActionButtonTheme;
    ZMTabBarTheme tabBarTheme;
    ZMTooltipTheme tooltipTheme;
    ZMPopupMenuTheme popupMenuTheme;
    ZMListTileTheme listTileTheme;
    ZMInputDecorationTheme inputDecorationTheme;

    QColor primaryColor;
    QColor primaryColorDark;
    QColor primaryColorLight;
    QColor highlightColor;
    QColor disabledColor;
    QColor scaffoldBackgroundColor;
    QColor canvasColor;
    QColor cardColor;

    ZMThemeExtensions extensions;

    // The theme's brightness is that of its colour scheme.
    ZMBrightness brightness() const { return colorScheme.brightness; }

    // The record of exactly type T, or null.
    template <class T>
    const T* extension() const {
        return extensions.find<T>();
    }

    // This theme with its extension records replaced by records.
    ZMThemeData copyWithExtensions(ZMThemeExtensions records) const;

    bool operator==(const ZMThemeData&) const = default;
};

// A theme between a (t = 0) and b (t = 1) for animated theme changes: the colours of the
// colour scheme, the app bar, the icon theme, the loose colours (primary, highlight,
// disabled, scaffold, canvas, card) are interpolated, extensions by their own lerp;
// everything else is b's.
ZMThemeData lerp(const ZMThemeData& a, const ZMThemeData& b, double t);

}  // namespace pkg_themes
