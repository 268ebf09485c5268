/*
 * Defines the box once, in all(), and derives the style sheet from it, so both forms agree on
 * fill, border width and colour.
 */
#include "pkg_widgets/widgets/zm_border_decoration.h"

namespace pkg_widgets {

pkg_themes::ZMBoxDecoration ZMBorderDecoration::all() {
    pkg_themes::ZMBorderSide side;
    // The value is ordered alpha, red, green, blue: alpha 0x73 is 115, and 115 / 255 is about 45
    // %.
    side.color = QColor::fromRgba(0x73000000);
    side.width = 1.0;
    side.style = pkg_themes::ZMBorderStyle::solid;
    return pkg_themes::ZMBoxDecoration{QColor(Qt::white), pkg_themes::ZMBorder::all(side),
                                       std::nullopt};
}

QString ZMBorderDecoration::styleSheet(const QString& selector) {
    const pkg_themes::ZMBoxDecoration box = all();
    // Fill and border are read without a check, so all() must keep setting both.
    const QColor fill = *box.color;
    const pkg_themes::ZMBorderSide& side = box.border->top;
    return QStringLiteral(
               "%1 { background-color: %2; border: %3px solid rgba(%4, %5, %6, %7); "
               "border-radius: 0px; }")
        .arg(selector, fill.name())
        .arg(side.width)
        .arg(side.color.red())
        .arg(side.color.green())
        .arg(side.color.blue())
        .arg(side.color.alpha());
}

}  // namespace pkg_widgets
