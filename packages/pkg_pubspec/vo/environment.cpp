/*
 * Lets sdk and flutter fill a temporary map first, so an empty one never reaches the output.
 */
#include "pkg_pubspec/vo/environment.h"

namespace pkg_pubspec {

void Environment::toJson(Json& map) const {
    Json constraints = Json::object();
    sdk.toJson(constraints);
    flutter.toJson(constraints);
    if (!constraints.empty()) {
        map["environment"] = std::move(constraints);
    }
}

}  // namespace pkg_pubspec
