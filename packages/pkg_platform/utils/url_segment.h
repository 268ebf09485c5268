#pragma once

#include <QString>

namespace pkg_platform {

// value as exactly one path segment: its UTF-8 bytes with every byte outside the unreserved
// set (letters, digits, "-", ".", "_", "~") percent-encoded, and the dots of "." or ".."
// encoded too, so no value can add, remove or climb a segment. Throws std::invalid_argument
// for an empty value, which cannot be one segment.
QString encodePathSegment(const QString& value);

}  // namespace pkg_platform
