#pragma once

#include <optional>

#include <QString>

namespace pkg_platform {

// The repository's answer to a package query, as far as the version check uses it.
struct PackageAnswer {
    // Status 200 with a JSON body holding an object; anything else is no answer to act on.
    bool isObject = false;
    // latest.pubspec.version when it is a text; absent means nothing is offered.
    std::optional<QString> version;
    // latest.pubspec.name and .description; empty when absent or not texts.
    QString name;
    QString description;
};

// The repository's answer to an installer query.
struct InstallerAnswer {
    // Status 200 with a JSON object: the installer exists.
    bool exists = false;
    // The object's "size" when it is a whole number, else -1.
    qint64 size = -1;
    // The object's "sha256" when it is 64 lower-case hex digits, else empty.
    QString sha256;
};

}  // namespace pkg_platform
