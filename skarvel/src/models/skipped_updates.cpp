#include "models/skipped_updates.h"

#include <QCoreApplication>
#include <QPointer>

#include "models/package_versions.h"
#include "pkg_core/logging/zm_console_output.h"
#include "pkg_pubspec/vo/semantic_version.h"

namespace skarvel {

const QString SkippedUpdates::kKey = QStringLiteral("updates.skipped");

SkippedUpdates& SkippedUpdates::instance() {
    static QPointer<SkippedUpdates> shared;
    if (shared.isNull()) {
        shared = new SkippedUpdates(QCoreApplication::instance());
    }
    return *shared;
}

std::map<QString, QString> SkippedUpdates::read() {
    return readPackageVersions(kKey);
}

std::optional<QString> SkippedUpdates::skippedVersion(const QString& package) {
    const std::map<QString, QString> skips = read();
    const auto found = skips.find(package);
    if (found == skips.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool SkippedUpdates::covers(const QString& skipped, const QString& version) {
    const auto skippedVersion = pkg_pubspec::SemanticVersion::tryParse(skipped);
    const auto offered = pkg_pubspec::SemanticVersion::tryParse(version);
    if (skippedVersion && offered) {
        return *offered <= *skippedVersion;
    }
    return !version.isEmpty() && skipped == version;
}

bool SkippedUpdates::isSkipped(const QString& package, const QString& version) {
    const std::optional<QString> skipped = skippedVersion(package);
    return skipped && covers(*skipped, version);
}

void SkippedUpdates::skip(const QString& package, const QString& version) {
    std::map<QString, QString> skips = read();
    skips[package] = version;
    write(skips);
    pkg_core::toDeveloperConsole(QStringLiteral("Skipping %1 %2").arg(package, version));
    emit changed(package);
}

void SkippedUpdates::unskip(const QString& package) {
    std::map<QString, QString> skips = read();
    if (skips.erase(package) == 0) {
        return;
    }
    write(skips);
    emit changed(package);
}

void SkippedUpdates::write(const std::map<QString, QString>& skips) {
    writePackageVersions(kKey, skips);
}

}  // namespace skarvel
