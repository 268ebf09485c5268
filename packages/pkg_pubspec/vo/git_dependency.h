#pragma once

#include "pkg_pubspec/interfaces/dependency.h"
#include "pkg_pubspec/vo/key_value.h"
#include "pkg_pubspec/vo/uri.h"

namespace pkg_pubspec {

// A package from a git repository; the value is the repository's address, optionally with a
// ref and a path inside the repository.
class GitDependency : public KeyValue<Uri>, public Dependency {
public:
    explicit GitDependency(const QString& name) : KeyValue(name, false) {}

    const QString& key() const override { return KeyValue::key(); }
    QString sortKey() const override { return QStringLiteral("4: ") + key(); }
    void toJson(Json& map) const override;
    QString toString() const override { return KeyValue::toString(); }

    KeyValue<QString> ref{QStringLiteral("ref"), true};
    KeyValue<QString> path{QStringLiteral("path"), true};
};

}  // namespace pkg_pubspec
