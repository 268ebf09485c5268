/*
 * Maps each catalogue value to its theme class, once for the shared object and once for a new one.
 * Both functions choose by a switch over the same values, so a new theme needs a case in each. The
 * returned reference stays owned by the theme class, while the returned pointer belongs to the
 * caller.
 */
#include "pkg_themes/themes/zm_theme_catalogue.h"

#include <stdexcept>
#include <string>

#include "pkg_themes/themes/theme_ardalo.h"
#include "pkg_themes/themes/theme_brokkel.h"
#include "pkg_themes/themes/theme_default.h"
#include "pkg_themes/themes/theme_mirodex.h"
#include "pkg_themes/themes/theme_quendo.h"
#include "pkg_themes/themes/theme_sanvir.h"
#include "pkg_themes/themes/theme_tansiva.h"
#include "pkg_themes/themes/theme_zelmor.h"

namespace pkg_themes::ZMThemeCatalogue {

const ITheme& instance(ZMTheme theme) {
    // There is no default case, so compilers that check enum switches can warn when an enumerator
    // is left out.
    switch (theme) {
        case ZMTheme::Default:
            return ThemeDefault::instance();
        case ZMTheme::Quendo:
            return ThemeQuendo::instance();
        case ZMTheme::Ardalo:
            return ThemeArdalo::instance();
        case ZMTheme::Tansiva:
            return ThemeTansiva::instance();
        case ZMTheme::Zelmor:
            return ThemeZelmor::instance();
        case ZMTheme::Mirodex:
            return ThemeMirodex::instance();
        case ZMTheme::Sanvir:
            return ThemeSanvir::instance();
        case ZMTheme::Brokkel:
            return ThemeBrokkel::instance();
    }
    // Reached when the value matches no case, for example an integer cast to ZMTheme: 99 would
    // give "unknown ZMTheme 99".
    throw std::invalid_argument("unknown ZMTheme " + std::to_string(static_cast<int>(theme)));
}

std::unique_ptr<ITheme> create(ZMTheme theme) {
    switch (theme) {
        case ZMTheme::Default:
            // The pointer to the concrete class converts to std::unique_ptr<ITheme> on return, and
            // ownership moves with it.
            return ThemeDefault::create();
        case ZMTheme::Quendo:
            return ThemeQuendo::create();
        case ZMTheme::Ardalo:
            return ThemeArdalo::create();
        case ZMTheme::Tansiva:
            return ThemeTansiva::create();
        case ZMTheme::Zelmor:
            return ThemeZelmor::create();
        case ZMTheme::Mirodex:
            return ThemeMirodex::create();
        case ZMTheme::Sanvir:
            return ThemeSanvir::create();
        case ZMTheme::Brokkel:
            return ThemeBrokkel::create();
    }
    throw std::invalid_argument("unknown ZMTheme " + std::to_string(static_cast<int>(theme)));
}

}  // namespace pkg_themes::ZMThemeCatalogue
