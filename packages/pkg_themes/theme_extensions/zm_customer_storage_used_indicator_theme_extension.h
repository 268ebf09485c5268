/*
 * Holds the optional colours of a storage gauge as one theme extension record. The base template
 * uses tie() to reach the fields when it interpolates, compares or edits a record.
 */
#pragma once

#include <QColor>

#include <optional>
#include <tuple>
#include <utility>

#include "pkg_themes/theme_extensions/zm_theme_extension.h"

namespace pkg_themes {

// Colours of the storage-used gauge.
class ZMCustomerStorageUsedIndicatorThemeExtension final
    : public ZMThemeExtensionOf<ZMCustomerStorageUsedIndicatorThemeExtension> {
public:
    explicit ZMCustomerStorageUsedIndicatorThemeExtension(std::optional<QColor> trackColor = {},
                                                          std::optional<QColor> valueColor = {},
                                                          std::optional<QColor> labelColor = {})
        : trackColor(std::move(trackColor)),
          valueColor(std::move(valueColor)),
          labelColor(std::move(labelColor)) {}

    std::optional<QColor> trackColor;
    std::optional<QColor> valueColor;
    std::optional<QColor> labelColor;

    // A field left out of this list is ignored by equality, and lerp simply takes it from the
    // target.
    static auto tie(auto& s) { return std::tie(s.trackColor, s.valueColor, s.labelColor); }
};

}  // namespace pkg_themes
