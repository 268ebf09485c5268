#pragma once

#include <QString>

namespace pkg_core {

// The name, build, revision and version lines of a program ("Version 1.2.3").
class ZMBuildVersion {
public:
    ZMBuildVersion(QString name, QString build, QString revision, QString version);

    // The record used where none is provided.
    static ZMBuildVersion fallback();

    const QString& name() const { return name_; }
    const QString& build() const { return build_; }
    const QString& revision() const { return revision_; }
    const QString& version() const { return version_; }

    // The last blank-separated word of version(): "Version 1.2.3" gives "1.2.3".
    QString versionNumber() const;

    friend bool operator==(const ZMBuildVersion&, const ZMBuildVersion&) = default;

private:
    QString name_;
    QString build_;
    QString revision_;
    QString version_;
};

}  // namespace pkg_core
