/*
 * Picks an installer type for a platform text, and converts types to and from their short names
 * through one table searched in both directions.
 */
#include "pkg_pubspec/enums/installer_type.h"

#include "pkg_local_services/services/cpu_architecture_service.h"

#include <array>
#include <utility>

namespace pkg_pubspec {

namespace {

// A type without a row here gets an empty name and cannot be read back. The size is written out:
// an eighth row does not compile until it is raised.
constexpr std::array<std::pair<InstallerType, const char16_t*>, 7> kNames{{
    {InstallerType::apk, u"apk"},
    {InstallerType::deb, u"deb"},
    {InstallerType::dmg, u"dmg"},
    {InstallerType::dmg64, u"dmg64"},
    {InstallerType::exe, u"exe"},
    {InstallerType::msix, u"msix"},
    {InstallerType::zip, u"zip"},
}};

}  // namespace

InstallerType fromPlatform(const QString& platform) {
    if (platform == u"mobile") {
        return InstallerType::apk;
    }
    if (platform == u"console") {
        return InstallerType::exe;
    }
    if (platform == u"web") {
        return InstallerType::zip;
    }
    // Any other text ends here, the empty default included. Without a present service the
    // processor is not asked for and the answer is dmg.
    auto& service = pkg_local_services::CpuArchitectureService::instance();
    if (service.isPresent() &&
        service.getCpuArchitecture() == pkg_local_services::CpuArchitecture::arm64) {
        return InstallerType::dmg64;
    }
    return InstallerType::dmg;
}

QString installerTypeName(InstallerType type) {
    for (const auto& [value, name] : kNames) {
        if (value == type) {
            return QString::fromUtf16(name);
        }
    }
    return QString();
}

std::optional<InstallerType> installerTypeFromName(const QString& name) {
    for (const auto& [value, text] : kNames) {
        if (name == QStringView(text)) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace pkg_pubspec
