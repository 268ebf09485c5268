/*
 * Builds an object where KeyList would write a sorted array of texts; when two executables share a
 * name, the later script overwrites the earlier one.
 */
#include "pkg_pubspec/vo/executables.h"

namespace pkg_pubspec {

void Executables::toJson(Json& map) const {
    if (!isPresent()) {
        return;
    }
    Json scripts = Json::object();
    for (const Executable& executable : *value()) {
        scripts[executable.key().toStdString()] =
            executable.value() ? executable.value()->toStdString() : std::string();
    }
    map[key().toStdString()] = std::move(scripts);
}

}  // namespace pkg_pubspec
