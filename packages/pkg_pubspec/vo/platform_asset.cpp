/*
 * Adds the path and then the platform names, which KeyList sorts; without a path value or any
 * platform the map stays unchanged.
 */
#include "pkg_pubspec/vo/platform_asset.h"

namespace pkg_pubspec {

bool PlatformAsset::isPresent() const {
    return path.value().has_value() && platforms.value() && !platforms.value()->empty();
}

void PlatformAsset::toJson(Json& map) const {
    if (!isPresent()) {
        return;
    }
    path.toJson(map);
    platforms.toJson(map);
}

}  // namespace pkg_pubspec
