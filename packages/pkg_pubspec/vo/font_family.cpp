/*
 * Writes the family name, then one object per font file in list order; a font list that is set but
 * empty gives an empty array.
 */
#include "pkg_pubspec/vo/font_family.h"

namespace pkg_pubspec {

void FontFamily::toJson(Json& map) const {
    if (!family.value() || !fonts.value()) {
        return;
    }
    map["family"] = family.value()->toStdString();
    Json list = Json::array();
    for (const FontAsset& font : *fonts.value()) {
        Json item = Json::object();
        font.toJson(item);
        list.push_back(std::move(item));
    }
    map["fonts"] = std::move(list);
}

}  // namespace pkg_pubspec
