/*
 * Bundles optional padding and decoration for a form field's label and input box into one theme
 * extension record, interpolated and compared by the base template through tie().
 */
#pragma once

#include <QMarginsF>

#include <optional>
#include <tuple>
#include <utility>

#include "pkg_themes/theme_data/zm_decoration.h"
#include "pkg_themes/theme_extensions/zm_theme_extension.h"

namespace pkg_themes {

// Form fields: padding and decoration of the label, then of the input box.
class ZMFormFieldThemeExtension final : public ZMThemeExtensionOf<ZMFormFieldThemeExtension> {
public:
    // Label and field arguments alternate between margins and decoration, so swapping the two
    // pairs would compile unnoticed.
    explicit ZMFormFieldThemeExtension(std::optional<QMarginsF> labelPadding = {},
                                       std::optional<ZMBoxDecoration> labelDecoration = {},
                                       std::optional<QMarginsF> fieldPadding = {},
                                       std::optional<ZMBoxDecoration> fieldDecoration = {})
        : labelPadding(std::move(labelPadding)),
          labelDecoration(std::move(labelDecoration)),
          fieldPadding(std::move(fieldPadding)),
          fieldDecoration(std::move(fieldDecoration)) {}

    std::optional<QMarginsF> labelPadding;
    std::optional<ZMBoxDecoration> labelDecoration;
    std::optional<QMarginsF> fieldPadding;
    std::optional<ZMBoxDecoration> fieldDecoration;

    // Margins and decorations go through different overloads of extension_lerp::field(), chosen by
    // each entry's type.
    static auto tie(auto& s) {
        return std::tie(s.labelPadding, s.labelDecoration, s.fieldPadding, s.fieldDecoration);
    }
};

}  // namespace pkg_themes
