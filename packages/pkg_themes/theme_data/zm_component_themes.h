/*
 * Groups optional settings by kind of widget, as plain values with no behaviour beyond comparison.
 * Code that reads them tests each optional and supplies its own fallback, the way ZMThemeScope
 * does for tooltips. Some fields are themselves groups of optionals, so a group can be present
 * while the value wanted from it is not.
 */
#pragma once

#include <qnamespace.h>
#include <QColor>
#include <QMarginsF>

#include <optional>

#include "pkg_themes/theme_data/zm_decoration.h"
#include "pkg_themes/theme_data/zm_text_style.h"

// The component themes of a theme. Every field is optional: unset means the widget's own
// default applies.
namespace pkg_themes {

struct ZMIconThemeData {
    std::optional<double> size;
    std::optional<double> fill;
    std::optional<double> weight;
    std::optional<double> grade;
    std::optional<double> opticalSize;
    std::optional<QColor> color;
    std::optional<double> opacity;
    // Has three states: unset, true and false. A plain truth test on the optional only tells
    // whether it is set, so false has to be read through the contained value.
    std::optional<bool> applyTextScaling;

    // Two unset fields compare equal, while an unset field differs from a set one even when that
    // holds 0 or false.
    bool operator==(const ZMIconThemeData&) const = default;
};

struct ZMAppBarTheme {
    std::optional<QColor> backgroundColor;
    std::optional<QColor> foregroundColor;
    std::optional<bool> centerTitle;
    std::optional<double> toolbarHeight;
    // Needs two tests before use, one for the group and one for the field inside it: an icon theme
    // may set a colour and leave the size open.
    std::optional<ZMIconThemeData> iconTheme;
    std::optional<ZMIconThemeData> actionsIconTheme;
    std::optional<ZMTextStyle> titleTextStyle;

    bool operator==(const ZMAppBarTheme&) const = default;
};

struct ZMDrawerTheme {
    std::optional<QColor> backgroundColor;
    std::optional<ZMShapeBorder> shape;

    bool operator==(const ZMDrawerTheme&) const = default;
};

struct ZMDividerTheme {
    std::optional<QColor> color;
    std::optional<double> thickness;
    std::optional<double> space;

    bool operator==(const ZMDividerTheme&) const = default;
};

struct ZMDialogTheme {
    std::optional<QColor> backgroundColor;
    std::optional<ZMShapeBorder> shape;

    bool operator==(const ZMDialogTheme&) const = default;
};

struct ZMSnackBarTheme {
    std::optional<QColor> backgroundColor;
    std::optional<ZMTextStyle> contentTextStyle;

    bool operator==(const ZMSnackBarTheme&) const = default;
};

struct ZMDatePickerTheme {
    std::optional<QColor> backgroundColor;
    std::optional<ZMShapeBorder> shape;
    std::optional<QColor> todayForegroundColor;

    bool operator==(const ZMDatePickerTheme&) const = default;
};

struct ZMFloatingActionButtonTheme {
    std::optional<QColor> backgroundColor;
    std::optional<QColor> foregroundColor;
    // The arrow is the zero value of Qt::CursorShape, so only the optional can tell an arrow that
    // was asked for from no choice at all.
    std::optional<Qt::CursorShape> mouseCursor;

    bool operator==(const ZMFloatingActionButtonTheme&) const = default;
};

struct ZMTabBarTheme {
    std::optional<QColor> indicatorColor;
    std::optional<QColor> labelColor;
    std::optional<QColor> unselectedLabelColor;

    bool operator==(const ZMTabBarTheme&) const = default;
};

// Read in two places in ZMThemeScope. paletteFor takes just the fill and text colours, while
// toolTipStyleSheet also writes border, radius, padding and font size. A field added here stays
// without effect in both until they are extended.
struct ZMTooltipTheme {
    std::optional<ZMBoxDecoration> decoration;
    std::optional<QMarginsF> padding;
    std::optional<ZMTextStyle> textStyle;

    bool operator==(const ZMTooltipTheme&) const = default;
};

struct ZMPopupMenuTheme {
    // An invalid QColor stored here still counts as set; to get the widget's default, leave the
    // optional empty.
    std::optional<QColor> color;
    std::optional<QColor> surfaceTintColor;

    bool operator==(const ZMPopupMenuTheme&) const = default;
};

struct ZMListTileTheme {
    std::optional<QColor> tileColor;
    std::optional<QColor> selectedColor;
    std::optional<QColor> iconColor;
    std::optional<QColor> textColor;
    std::optional<bool> dense;
    std::optional<QMarginsF> contentPadding;

    bool operator==(const ZMListTileTheme&) const = default;
};

// Setting fillColor does not set filled: the two are independent, and a theme that wants both has
// to assign both.
struct ZMInputDecorationTheme {
    std::optional<bool> filled;
    std::optional<QColor> fillColor;
    std::optional<bool> isDense;
    std::optional<QMarginsF> contentPadding;
    std::optional<ZMTextStyle> hintStyle;
    std::optional<ZMTextStyle> labelStyle;

    bool operator==(const ZMInputDecorationTheme&) const = default;
};

}  // namespace pkg_themes
