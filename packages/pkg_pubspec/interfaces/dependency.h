#pragma once

#include "pkg_pubspec/common/json.h"

#include <QString>

namespace pkg_pubspec {

// One entry of a dependency list: hosted, SDK, path or git. The key is the package name.
class Dependency {
public:
    virtual ~Dependency() = default;

    virtual const QString& key() const = 0;
    // Orders dependencies of mixed kinds: hosted, then SDK, path and git, each by name.
    virtual QString sortKey() const = 0;
    // Adds "name -> source" to map.
    virtual void toJson(Json& map) const = 0;
    virtual QString toString() const = 0;
};

}  // namespace pkg_pubspec
