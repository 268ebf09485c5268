/*
 * Reads only the key of each platform, so a platform's value never reaches the output. Names are
 * sorted in a copy, and a repeated name ends up as one entry.
 */
#include "pkg_pubspec/vo/platforms.h"

#include <algorithm>

namespace pkg_pubspec {

void Platforms::toJson(Json& map) const {
    if (!isPresent()) {
        return;
    }
    std::vector<QString> names;
    names.reserve(value()->size());
    for (const TargetPlatform& platform : *value()) {
        names.push_back(platform.key());
    }
    std::sort(names.begin(), names.end());
    Json platforms = Json::object();
    for (const QString& name : names) {
        platforms[name.toStdString()] = "";
    }
    map[key().toStdString()] = std::move(platforms);
}

}  // namespace pkg_pubspec
