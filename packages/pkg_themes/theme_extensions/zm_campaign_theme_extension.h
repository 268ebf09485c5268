/*
 * Collects nine optional colours in one record and offers them as a single tuple of references, so
 * that generic code can treat them alike, all being of the same type.
 */
#pragma once

#include <QColor>

#include <optional>
#include <tuple>
#include <utility>

#include "pkg_themes/theme_extensions/zm_theme_extension.h"

namespace pkg_themes {

// Colours of campaign banners.
class ZMCampaignThemeExtension final : public ZMThemeExtensionOf<ZMCampaignThemeExtension> {
public:
    // All nine parameters have the same type, so the compiler cannot catch a swapped pair; the
    // order is that of the fields below. To set just a late one such as borderColor, it is easier
    // to create an empty record and assign the field.
    explicit ZMCampaignThemeExtension(
        std::optional<QColor> backgroundColor = {}, std::optional<QColor> cardColor = {},
        std::optional<QColor> headerColor = {}, std::optional<QColor> onHeaderColor = {},
        std::optional<QColor> accentColor = {}, std::optional<QColor> onAccentColor = {},
        std::optional<QColor> buttonColor = {}, std::optional<QColor> onButtonColor = {},
        std::optional<QColor> borderColor = {})
        : backgroundColor(std::move(backgroundColor)),
          cardColor(std::move(cardColor)),
          headerColor(std::move(headerColor)),
          onHeaderColor(std::move(onHeaderColor)),
          accentColor(std::move(accentColor)),
          onAccentColor(std::move(onAccentColor)),
          buttonColor(std::move(buttonColor)),
          onButtonColor(std::move(onButtonColor)),
          borderColor(std::move(borderColor)) {}

    std::optional<QColor> backgroundColor;
    std::optional<QColor> cardColor;
    std::optional<QColor> headerColor;
    std::optional<QColor> onHeaderColor;
    std::optional<QColor> accentColor;
    std::optional<QColor> onAccentColor;
    std::optional<QColor> buttonColor;
    std::optional<QColor> onButtonColor;
    std::optional<QColor> borderColor;

    // Taking s by auto& lets one function serve const and mutable records. A colour left out here
    // would be invisible to code that relies on the tuple.
    static auto tie(auto& s) {
        return std::tie(s.backgroundColor, s.cardColor, s.headerColor, s.onHeaderColor,
                        s.accentColor, s.onAccentColor, s.buttonColor, s.onButtonColor,
                        s.borderColor);
    }
};

}  // namespace pkg_themes
