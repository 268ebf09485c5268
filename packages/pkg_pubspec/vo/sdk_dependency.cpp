/*
 * Nests the SDK name under "sdk" in the package's entry, as an empty string when unset.
 */
#include "pkg_pubspec/vo/sdk_dependency.h"

namespace pkg_pubspec {

void SdkDependency::toJson(Json& map) const {
    Json source = Json::object();
    source["sdk"] = value() ? value()->toStdString() : std::string();
    map[key().toStdString()] = std::move(source);
}

}  // namespace pkg_pubspec
