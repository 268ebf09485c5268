#pragma once

#include "pkg_pubspec/interfaces/dependency.h"
#include "pkg_pubspec/vo/key_value.h"
#include "pkg_pubspec/vo/uri.h"

namespace pkg_pubspec {

// A package in a local folder; the value is its location.
class PathDependency : public KeyValue<Uri>, public Dependency {
public:
    explicit PathDependency(const QString& name) : KeyValue(name, false) {}

    const QString& key() const override { return KeyValue::key(); }
    QString sortKey() const override { return QStringLiteral("2: ") + key(); }
    void toJson(Json& map) const override;
    QString toString() const override { return KeyValue::toString(); }
};

}  // namespace pkg_pubspec
