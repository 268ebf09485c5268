#pragma once

#include <QString>

#include <optional>

namespace pkg_pubspec {

// The kinds of installer the repository server stores.
enum class InstallerType {
    apk,    // Android package
    deb,    // Debian package
    dmg,    // macOS disk image
    dmg64,  // macOS disk image for 64-bit Arm processors
    exe,    // Windows installer
    msix,   // Windows MSIX package
    zip,    // zip archive (web)
};

// The installer type for a kind of platform: "mobile", "console", "web", or the desktop
// (also for any other text), whose disk image depends on the processor. May throw the
// processor detection's failure.
InstallerType fromPlatform(const QString& platform = QString());

// "apk", "deb", ... and back.
QString installerTypeName(InstallerType type);
std::optional<InstallerType> installerTypeFromName(const QString& name);

}  // namespace pkg_pubspec
