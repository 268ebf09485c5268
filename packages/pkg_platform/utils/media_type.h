#pragma once

#include <QString>

namespace pkg_platform {

// Whether a Content-Type value names JSON: "application/json", "text/json" or any subtype
// ending in "+json", compared without case and without parameters such as a charset.
bool isJsonMediaType(const QString& contentType);

}  // namespace pkg_platform
