#pragma once

#include "pkg_pubspec/vo/key_list.h"
#include "pkg_pubspec/vo/key_value.h"

namespace pkg_pubspec {

// An asset that only some platforms bundle.
class PlatformAsset {
public:
    // When the path is set and at least one platform is named.
    bool isPresent() const;
    // Fills the map given for one item of the assets list.
    void toJson(Json& map) const;
    QString toString() const {
        return QStringLiteral("- ") + path.toString() + QStringLiteral("\n  ") +
               platforms.toString();
    }

    KeyValue<QString> path{QStringLiteral("path"), true};
    KeyList<QString> platforms{QStringLiteral("platforms"), true};
};

}  // namespace pkg_pubspec
