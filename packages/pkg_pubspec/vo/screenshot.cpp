/*
 * Text in one of the two entries is enough to write; the other is then left out by its own toJson.
 */
#include "pkg_pubspec/vo/screenshot.h"

namespace pkg_pubspec {

bool Screenshot::isPresent() const {
    return (description.value() && !description.value()->isEmpty()) ||
           (path.value() && !path.value()->toString().isEmpty());
}

void Screenshot::toJson(Json& map) const {
    if (!isPresent()) {
        return;
    }
    description.toJson(map);
    path.toJson(map);
}

}  // namespace pkg_pubspec
