#pragma once

#include <QString>

namespace pkg_core {

// The repository's base address as the program may use it: an absolute http or https address
// with a host and without query or fragment, trailing "/" dropped (request paths are appended
// to it as they stand). Anything else, a file: or smb: address or one whose "?" or "#" would
// swallow the appended path, throws std::runtime_error
// "PUBLISH_TO must be an http or https address: <value>".
QString repositoryAddress(const QString& value);

// address as it may be shown, logged or stored: a user name and password in it are used for
// requests only, so they are dropped here. Anything without them comes back unchanged.
QString addressWithoutCredentials(const QString& address);

}  // namespace pkg_core
