#include "pkg_pubspec/vo/hosted_dependency.h"

namespace pkg_pubspec {

void HostedDependency::toJson(Json& map) const {
    const std::string constraint = value() ? value()->toString().toStdString() : std::string();
    if (hosted.isPresent() && hosted.value()) {
        Json spec = Json::object();
        spec["hosted"] = hosted.value()->toString().toStdString();
        spec["version"] = constraint;
        map[key().toStdString()] = std::move(spec);
    } else {
        map[key().toStdString()] = constraint;
    }
}

}  // namespace pkg_pubspec
