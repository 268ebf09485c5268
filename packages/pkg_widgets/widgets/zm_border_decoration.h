#pragma once

#include "pkg_themes/theme_data/zm_decoration.h"

#include <QString>

namespace pkg_widgets {

// The box of the filter field: white, a 1-unit border in black at 45 % opacity, square.
class ZMBorderDecoration {
public:
    static pkg_themes::ZMBoxDecoration all();

    // The same box as a style-sheet body for a widget of the given class, e.g. "QFrame".
    static QString styleSheet(const QString& selector);
};

}  // namespace pkg_widgets
