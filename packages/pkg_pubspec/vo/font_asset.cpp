/*
 * Writes the asset's address, then style and weight, which drop out when unset or empty.
 */
#include "pkg_pubspec/vo/font_asset.h"

namespace pkg_pubspec {

void FontAsset::toJson(Json& map) const {
    if (!asset.value()) {
        return;
    }
    map["asset"] = asset.value()->toString().toStdString();
    style.toJson(map);
    weight.toJson(map);
}

}  // namespace pkg_pubspec
