#pragma once

#include "pkg_pubspec/interfaces/dependency.h"
#include "pkg_pubspec/vo/key_value.h"

namespace pkg_pubspec {

// A package that comes with an SDK; the value is the SDK's name.
class SdkDependency : public KeyValue<QString>, public Dependency {
public:
    explicit SdkDependency(const QString& name) : KeyValue(name, false) {}

    const QString& key() const override { return KeyValue::key(); }
    QString sortKey() const override { return QStringLiteral("1: ") + key(); }
    void toJson(Json& map) const override;
    QString toString() const override { return KeyValue::toString(); }
};

}  // namespace pkg_pubspec
