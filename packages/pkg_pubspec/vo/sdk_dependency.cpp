#include "pkg_pubspec/vo/sdk_dependency.h"

namespace pkg_pubspec {

void SdkDependency::toJson(Json& map) const {
    Json spec = Json::object();
    spec["sdk"] = value() ? value()->toStdString() : std::string();
    map[key().toStdString()] = std::move(spec);
}

}  // namespace pkg_pubspec
