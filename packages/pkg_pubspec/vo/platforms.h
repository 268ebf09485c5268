#pragma once

#include "pkg_pubspec/vo/key_list.h"
#include "pkg_pubspec/vo/target_platform.h"

namespace pkg_pubspec {

class Platforms : public KeyList<TargetPlatform> {
public:
    Platforms() : KeyList(QStringLiteral("platforms"), true) {}

    // "platforms" -> map of name -> "", sorted by name.
    void toJson(Json& map) const;
};

}  // namespace pkg_pubspec
