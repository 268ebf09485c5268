#pragma once

#include "pkg_pubspec/vo/key_value.h"

namespace pkg_pubspec {

// An executable of the package: its name and the script that runs it, if named.
class Executable : public KeyValue<QString> {
public:
    explicit Executable(const QString& name) : KeyValue(name, false) {}
};

}  // namespace pkg_pubspec
