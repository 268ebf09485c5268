/*
 * Chooses between a short form, with the address directly under "git", and a long one that nests
 * it as "url" once a ref or path has text.
 */
#include "pkg_pubspec/vo/git_dependency.h"

namespace pkg_pubspec {

void GitDependency::toJson(Json& map) const {
    const std::string url = value() ? value()->toString().toStdString() : std::string();
    Json source = Json::object();
    if (!ref.isPresent() && !path.isPresent()) {
        source["git"] = url;
    } else {
        Json git = Json::object();
        git["url"] = url;
        ref.toJson(git);
        path.toJson(git);
        source["git"] = std::move(git);
    }
    map[key().toStdString()] = std::move(source);
}

}  // namespace pkg_pubspec
