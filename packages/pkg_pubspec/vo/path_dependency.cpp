/*
 * Wraps the location in an object under the package name; an unset one becomes an empty string.
 */
#include "pkg_pubspec/vo/path_dependency.h"

namespace pkg_pubspec {

void PathDependency::toJson(Json& map) const {
    Json source = Json::object();
    source["path"] = value() ? value()->toString().toStdString() : std::string();
    map[key().toStdString()] = std::move(source);
}

}  // namespace pkg_pubspec
