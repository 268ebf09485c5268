#pragma once

#include <qnamespace.h>
#include <QColor>
#include <QMarginsF>

#include <optional>

#include "pkg_themes/theme_data/zm_decoration.h"
#include "pkg_themes/theme_data/zm_state_property.h"
#include "pkg_themes/theme_data/zm_text_style.h"

namespace pkg_themes {

// The look of one kind of button; every unset field leaves the widget's default.
struct ZMButtonStyle {
    std::optional<ZMStateProperty<QColor>> backgroundColor;
    std::optional<ZMStateProperty<QColor>> foregroundColor;
    std::optional<ZMStateProperty<QColor>> overlayColor;
    std::optional<ZMStateProperty<QColor>> iconColor;
    std::optional<QMarginsF> padding;
    std::optional<Qt::CursorShape> mouseCursor;
    std::optional<ZMBorderSide> side;
    std::optional<ZMShapeBorder> shape;
    std::optional<ZMTextStyle> textStyle;

    bool operator==(const ZMButtonStyle&) const = default;
};

}  // namespace pkg_themes
