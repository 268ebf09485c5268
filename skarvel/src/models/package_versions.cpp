/*
 * Stores a map from package to version as one JSON object under a preference key, and reads it
 * back leniently: a missing, oversized or malformed value gives an empty map.
 */
#include "models/package_versions.h"

#include <nlohmann/json.hpp>

#include "pkg_core_ui/preferences/zm_preferences.h"

namespace skarvel {

namespace {
// Far more than any number of packages needs; a bigger value is not ours to parse on the UI
// thread.
constexpr qsizetype kMaxText = 64 * 1024;
}  // namespace

std::map<QString, QString> readPackageVersions(const QString& key) {
    std::map<QString, QString> versions;
    const std::optional<QString> text = pkg_core_ui::ZMPreferences::getString(key);
    if (!text || text->size() > kMaxText) {
        return versions;
    }
    // With exceptions turned off, a syntax error yields a discarded value, which fails the
    // is_object() test below.
    const nlohmann::json stored = nlohmann::json::parse(text->toStdString(), nullptr, false);
    if (!stored.is_object()) {
        return versions;
    }
    for (const auto& [package, version] : stored.items()) {
        // Other types are skipped singly, as get<std::string>() would throw on them:
        // {"a":"1.0","b":2} gives only a.
        if (version.is_string()) {
            versions[QString::fromStdString(package)] =
                QString::fromStdString(version.get<std::string>());
        }
    }
    return versions;
}

void writePackageVersions(const QString& key, const std::map<QString, QString>& versions) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [package, version] : versions) {
        object[package.toStdString()] = version.toStdString();
    }
    pkg_core_ui::ZMPreferences::set(key, QString::fromStdString(object.dump()));
}

}  // namespace skarvel
