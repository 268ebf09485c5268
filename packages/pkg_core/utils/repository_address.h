#pragma once

#include <QString>

namespace pkg_core {

// The repository's base address as the program may use it: an absolute http or https address
// with a host and without query or fragment, trailing "/" dropped (request paths are appended
// to it as they stand). Anything else, a file: or smb: address or one whose "?" or "#" would
// swallow the appended path, throws std::runtime_error
// "PUBLISH_TO must be an http or https address: <value>".
QString repositoryAddress(const QString& value);

}  // namespace pkg_core
