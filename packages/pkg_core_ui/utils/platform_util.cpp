/*
 * Supplies the user's name from the environment, cached after the first read, and the host name
 * from Qt, asked anew on every call.
 */
#include "pkg_core_ui/utils/platform_util.h"

#include <QSysInfo>

namespace pkg_core_ui {

namespace {
// The outer optional tells whether the environment was read, the inner one whether a name was
// found, so "no name" is cached too.
std::optional<std::optional<QString>>& cachedUsername() {
    static std::optional<std::optional<QString>> cached;
    return cached;
}

std::optional<QString> readUsername() {
    for (const char* name : {"USER", "USERNAME", "%username%"}) {
        // A variable that is set but empty counts and ends the search with an empty text.
        if (qEnvironmentVariableIsSet(name)) {
            return qEnvironmentVariable(name);
        }
    }
    return std::nullopt;
}
}  // namespace

const std::optional<QString>& PlatformUtil::username() {
    if (!cachedUsername().has_value()) {
        cachedUsername() = readUsername();
    }
    return *cachedUsername();
}

QString PlatformUtil::hostName() {
    return QSysInfo::machineHostName();
}

void PlatformUtil::resetForTesting() {
    cachedUsername().reset();
}

}  // namespace pkg_core_ui
