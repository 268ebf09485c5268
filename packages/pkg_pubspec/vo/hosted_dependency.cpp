/*
 * Writes the bare constraint under the package name, or an object with "hosted" and "version" when
 * a server is set; an unset constraint becomes an empty string.
 */
#include "pkg_pubspec/vo/hosted_dependency.h"

namespace pkg_pubspec {

void HostedDependency::toJson(Json& map) const {
    const std::string constraint = value() ? value()->toString().toStdString() : std::string();
    if (hosted.isPresent() && hosted.value()) {
        Json source = Json::object();
        source["hosted"] = hosted.value()->toString().toStdString();
        source["version"] = constraint;
        map[key().toStdString()] = std::move(source);
    } else {
        map[key().toStdString()] = constraint;
    }
}

}  // namespace pkg_pubspec
