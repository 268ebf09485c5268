/*
 * Gives each theme value its fixed text; toString only puts "ZMTheme." in front of what name
 * returns.
 */
#include "pkg_themes/enums/zm_theme.h"

namespace pkg_themes::ZMThemeText {

QString name(ZMTheme theme) {
    // There is no default label, so a compiler that checks enum switches can warn when a new value
    // has no name here.
    switch (theme) {
        case ZMTheme::Default:
            return QStringLiteral("Default");
        case ZMTheme::Quendo:
            return QStringLiteral("Quendo");
        case ZMTheme::Ardalo:
            return QStringLiteral("Ardalo");
        case ZMTheme::Tansiva:
            return QStringLiteral("Tansiva");
        case ZMTheme::Zelmor:
            return QStringLiteral("Zelmor");
        case ZMTheme::Mirodex:
            return QStringLiteral("Mirodex");
        case ZMTheme::Sanvir:
            return QStringLiteral("Sanvir");
        case ZMTheme::Brokkel:
            return QStringLiteral("Brokkel");
    }
    // Reached only by a number outside the enumeration that was cast to it: 8 gives "8".
    return QString::number(static_cast<int>(theme));
}

QString toString(ZMTheme theme) {
    return QStringLiteral("ZMTheme.") + name(theme);
}

}  // namespace pkg_themes::ZMThemeText
