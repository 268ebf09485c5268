#pragma once

#include <optional>

#include <QString>

namespace pkg_platform {

// The repository's answer to a package query, as far as the version check uses it.
struct PackageAnswer {
    // Status 200 with a JSON body holding an object; anything else is no answer to act on.
    bool isObject = false;
    // latest.pubspec.version; absent means nothing is offered (present but not a text fails
    // the reading).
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
    // The object's "sha256" (64 hex digits, either case) in lower case; empty when absent.
    QString sha256;
    // Set when "sha256" is present but not 64 hex digits: the download must not go ahead.
    // The caller fails it as FailureKind::checksumMismatch with this text.
    QString sha256Error;
    // The object's "signature" as answered (a value that is not a text as its JSON, so that it
    // fails as malformed); empty when absent. See checkInstallerSignature.
    QString signature;
};

}  // namespace pkg_platform
