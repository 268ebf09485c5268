#pragma once

#include "pkg_themes/theme_data/zm_text_style.h"

#include <QColor>

class QWidget;

namespace pkg_widgets {

// The ambient default text style at `widget`: the body text of the ambient theme.
pkg_themes::ZMTextStyle ambientTextStyle(const QWidget* widget);

// Font (from the application font) and text colour of `style` on `widget`.
void applyTextStyle(QWidget* widget, const pkg_themes::ZMTextStyle& style);

// Sets the colour in which a label or field draws its text.
void setTextColor(QWidget* widget, const QColor& color);

}  // namespace pkg_widgets
