#include "models/skipped_updates.h"

#include <QCoreApplication>
#include <QPointer>

#include <nlohmann/json.hpp>

#include "pkg_core/logging/zm_console_output.h"
#include "pkg_core_ui/preferences/zm_preferences.h"
#include "pkg_pubspec/vo/semantic_version.h"

namespace skarvel {

namespace {
// Far more than any number of packages needs; a bigger value is not ours to parse on the UI
// thread.
constexpr qsizetype kMaxSkipsText = 64 * 1024;
}  // namespace

const QString SkippedUpdates::kKey = QStringLiteral("updates.skipped");

SkippedUpdates& SkippedUpdates::instance() {
    static QPointer<SkippedUpdates> shared;
    if (shared.isNull()) {
        shared = new SkippedUpdates(QCoreApplication::instance());
    }
    return *shared;
}

std::map<QString, QString> SkippedUpdates::read() {
    std::map<QString, QString> skips;
    const std::optional<QString> text = pkg_core_ui::ZMPreferences::getString(kKey);
    if (!text || text->size() > kMaxSkipsText) {
        return skips;
    }
    const nlohmann::json stored = nlohmann::json::parse(text->toStdString(), nullptr, false);
    if (!stored.is_object()) {
        return skips;
    }
    for (const auto& [package, version] : stored.items()) {
        if (version.is_string()) {
            skips[QString::fromStdString(package)] =
                QString::fromStdString(version.get<std::string>());
        }
    }
    return skips;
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
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [package, version] : skips) {
        object[package.toStdString()] = version.toStdString();
    }
    pkg_core_ui::ZMPreferences::set(kKey, QString::fromStdString(object.dump()));
}

}  // namespace skarvel
