#pragma once

#include "pkg_pubspec/vo/executable.h"
#include "pkg_pubspec/vo/key_list.h"

namespace pkg_pubspec {

class Executables : public KeyList<Executable> {
public:
    Executables() : KeyList(QStringLiteral("executables"), true) {}

    // "executables" -> map of name -> script ("" without one), in list order.
    void toJson(Json& map) const;
};

}  // namespace pkg_pubspec
