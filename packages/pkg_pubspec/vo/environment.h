#pragma once

#include "pkg_pubspec/vo/key_value.h"
#include "pkg_pubspec/vo/version_constraint.h"

namespace pkg_pubspec {

// The SDK versions the package works with.
class Environment {
public:
    bool isPresent() const { return true; }
    // "environment" -> map of "sdk" and "flutter", left out when neither is present.
    void toJson(Json& map) const;

    KeyValue<VersionConstraint> sdk{QStringLiteral("sdk"), true};
    KeyValue<VersionConstraint> flutter{QStringLiteral("flutter"), true};
};

}  // namespace pkg_pubspec
