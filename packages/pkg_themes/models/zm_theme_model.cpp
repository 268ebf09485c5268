/*
 * Copies both variants of every catalogue entry into a map at construction, then answers light()
 * and dark() from the entry that current_ names.
 */
#include "pkg_themes/models/zm_theme_model.h"

#include "pkg_themes/themes/zm_theme_catalogue.h"

namespace pkg_themes {

ZMThemeModel::ZMThemeModel(QObject* parent) : ZMChangeNotifier(parent) {
    for (ZMTheme theme : kZMThemeValues) {
        const ITheme& entry = ZMThemeCatalogue::instance(theme);
        // Dark comes first in the pair; both members have the same type, so swapped arguments
        // would still compile.
        themes_.emplace(theme, ZMThemePair{entry.dark(), entry.light()});
    }
}

const ZMThemeData& ZMThemeModel::light() const {
    return themes_.at(current_).light;
}

const ZMThemeData& ZMThemeModel::dark() const {
    return themes_.at(current_).dark;
}

}  // namespace pkg_themes
