/*
 * Groups the styling of a three-part dialog into one theme extension record whose fields may each
 * stay unset. BaseTheme adds a record of this type when the theme's options bring none, and the
 * base template handles interpolation, equality and copying through tie().
 */
#pragma once

#include <QColor>

#include <optional>
#include <tuple>
#include <utility>

#include "pkg_themes/theme_data/zm_decoration.h"
#include "pkg_themes/theme_data/zm_text_style.h"
#include "pkg_themes/theme_extensions/zm_theme_extension.h"

namespace pkg_themes {

// Kit dialogs: title style, the surfaces of header, body and footer, the text colour on
// each, and optional decorations of the three parts.
class ZMDialogThemeExtension final : public ZMThemeExtensionOf<ZMDialogThemeExtension> {
public:
    // BaseTheme fills these parameters by position, and six neighbours share the type optional
    // QColor, so a changed order would still compile and put colours on the wrong parts.
    explicit ZMDialogThemeExtension(std::optional<ZMTextStyle> titleTextStyle = {},
                                    std::optional<QColor> headerColor = {},
                                    std::optional<QColor> bodyColor = {},
                                    std::optional<QColor> footerColor = {},
                                    std::optional<QColor> onHeaderColor = {},
                                    std::optional<QColor> onBodyColor = {},
                                    std::optional<QColor> onFooterColor = {},
                                    std::optional<ZMBoxDecoration> headerDecoration = {},
                                    std::optional<ZMBoxDecoration> bodyDecoration = {},
                                    std::optional<ZMBoxDecoration> footerDecoration = {})
        : titleTextStyle(std::move(titleTextStyle)),
          headerColor(std::move(headerColor)),
          bodyColor(std::move(bodyColor)),
          footerColor(std::move(footerColor)),
          onHeaderColor(std::move(onHeaderColor)),
          onBodyColor(std::move(onBodyColor)),
          onFooterColor(std::move(onFooterColor)),
          headerDecoration(std::move(headerDecoration)),
          bodyDecoration(std::move(bodyDecoration)),
          footerDecoration(std::move(footerDecoration)) {}

    // Unset in the record that BaseTheme supplies by default, as are the three decorations.
    std::optional<ZMTextStyle> titleTextStyle;
    std::optional<QColor> headerColor;
    std::optional<QColor> bodyColor;
    std::optional<QColor> footerColor;
    // The three "on" colours are stored, not derived: changing a surface colour with copyWith()
    // leaves its text colour as it was.
    std::optional<QColor> onHeaderColor;
    std::optional<QColor> onBodyColor;
    std::optional<QColor> onFooterColor;
    std::optional<ZMBoxDecoration> headerDecoration;
    std::optional<ZMBoxDecoration> bodyDecoration;
    std::optional<ZMBoxDecoration> footerDecoration;

    // Position in this tuple pairs the fields of two records during lerp, and equality compares in
    // the same order. A new field needs an entry here as well as a constructor parameter.
    static auto tie(auto& s) {
        return std::tie(s.titleTextStyle, s.headerColor, s.bodyColor, s.footerColor,
                        s.onHeaderColor, s.onBodyColor, s.onFooterColor, s.headerDecoration,
                        s.bodyDecoration, s.footerDecoration);
    }
};

}  // namespace pkg_themes
