#pragma once

#include "pkg_pubspec/vo/key_list.h"
#include "pkg_pubspec/vo/screenshot.h"

namespace pkg_pubspec {

class Screenshots : public KeyList<Screenshot> {
public:
    Screenshots() : KeyList(QStringLiteral("screenshots"), true) {}

    // "screenshots" -> one map per screenshot, in list order.
    void toJson(Json& map) const;
};

}  // namespace pkg_pubspec
