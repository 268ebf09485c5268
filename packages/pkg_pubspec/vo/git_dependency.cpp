#include "pkg_pubspec/vo/git_dependency.h"

namespace pkg_pubspec {

void GitDependency::toJson(Json& map) const {
    const std::string url = value() ? value()->toString().toStdString() : std::string();
    Json spec = Json::object();
    if (!ref.isPresent() && !path.isPresent()) {
        spec["git"] = url;
    } else {
        Json git = Json::object();
        git["url"] = url;
        ref.toJson(git);
        path.toJson(git);
        spec["git"] = std::move(git);
    }
    map[key().toStdString()] = std::move(spec);
}

}  // namespace pkg_pubspec
