#pragma once

#include "pkg_pubspec/interfaces/dependency.h"
#include "pkg_pubspec/vo/key_value.h"
#include "pkg_pubspec/vo/uri.h"
#include "pkg_pubspec/vo/version_constraint.h"

namespace pkg_pubspec {

// A package from a package server: a version constraint and, optionally, the server.
class HostedDependency : public KeyValue<VersionConstraint>, public Dependency {
public:
    explicit HostedDependency(const QString& name) : KeyValue(name, false) {}

    const QString& key() const override { return KeyValue::key(); }
    QString sortKey() const override { return QStringLiteral("0: ") + key(); }
    void toJson(Json& map) const override;
    QString toString() const override { return KeyValue::toString(); }

    KeyValue<Uri> hosted{QStringLiteral("hosted"), true};
};

}  // namespace pkg_pubspec
