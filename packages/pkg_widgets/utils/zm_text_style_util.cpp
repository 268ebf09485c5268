/*
 * Turns theme text styles into a widget's font and palette. Both setters compare with the current
 * value first, so applying the same style again causes no font or palette change.
 */
#include "pkg_widgets/utils/zm_text_style_util.h"

#include "pkg_themes/scope/zm_theme_scope.h"

#include <QApplication>
#include <QWidget>

namespace pkg_widgets {

pkg_themes::ZMTextStyle ambientTextStyle(const QWidget* widget) {
    return pkg_themes::ZMThemeScope::of(widget).textTheme.bodyMedium;
}

void applyTextStyle(QWidget* widget, const pkg_themes::ZMTextStyle& style) {
    // Start from the application font each time, so that styles never pile up.
    const QFont font = style.toFont(QApplication::font());
    if (widget->font() != font) {
        widget->setFont(font);
    }
    if (style.color) {
        setTextColor(widget, *style.color);
    }
}

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    // Labels draw with WindowText and fields with Text, so both roles must match before the call
    // is skipped.
    if (palette.color(QPalette::WindowText) == color && palette.color(QPalette::Text) == color) {
        return;
    }
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

}  // namespace pkg_widgets
