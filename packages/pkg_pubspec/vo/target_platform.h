#pragma once

#include "pkg_pubspec/vo/key_value.h"

namespace pkg_pubspec {

// A platform the package supports; only its name (the key) is used.
class TargetPlatform : public KeyValue<QString> {
public:
    explicit TargetPlatform(const QString& name) : KeyValue(name, false) {}
};

}  // namespace pkg_pubspec
