#include "pkg_pubspec/vo/path_dependency.h"

namespace pkg_pubspec {

void PathDependency::toJson(Json& map) const {
    Json spec = Json::object();
    spec["path"] = value() ? value()->toString().toStdString() : std::string();
    map[key().toStdString()] = std::move(spec);
}

}  // namespace pkg_pubspec
