#pragma once

#include <QString>

#include <optional>

namespace pkg_core_ui {

// Facts about the user and the machine that reports and usage records name.
class PlatformUtil {
public:
    PlatformUtil() = delete;

    // The login name: USER, else USERNAME, else a variable literally named "%username%";
    // nothing when none is set. Read once per run.
    static const std::optional<QString>& username();
    // The computer's host name.
    static QString hostName();
    // The operating system's short name in reports and records: always "macos".
    static QString platformName() { return QStringLiteral("macos"); }

    // Reads the environment again (for tests).
    static void resetForTesting();
};

}  // namespace pkg_core_ui
