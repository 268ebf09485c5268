#include "models/update_notices.h"

#include <QStringList>

#include <nlohmann/json.hpp>

#include "models/skipped_updates.h"
#include "pkg_core_ui/preferences/zm_preferences.h"

namespace skarvel {

namespace {
// As for the skipped versions: more than any number of packages needs.
constexpr qsizetype kMaxText = 64 * 1024;
constexpr int kNamedInText = 3;
}  // namespace

const QString UpdateNotices::kKey = QStringLiteral("updates.notified");

std::map<QString, QString> UpdateNotices::read() {
    std::map<QString, QString> told;
    const std::optional<QString> text = pkg_core_ui::ZMPreferences::getString(kKey);
    if (!text || text->size() > kMaxText) {
        return told;
    }
    const nlohmann::json stored = nlohmann::json::parse(text->toStdString(), nullptr, false);
    if (!stored.is_object()) {
        return told;
    }
    for (const auto& [package, version] : stored.items()) {
        if (version.is_string()) {
            told[QString::fromStdString(package)] =
                QString::fromStdString(version.get<std::string>());
        }
    }
    return told;
}

std::vector<AvailableUpdate> UpdateNotices::take(const std::vector<AvailableUpdate>& available,
                                                 bool windowActive) {
    std::map<QString, QString> told = read();
    std::vector<AvailableUpdate> fresh;
    for (const AvailableUpdate& update : available) {
        const auto found = told.find(update.app.name());
        // A version told of covers itself and older ones, as a skip does.
        if (found != told.end() && SkippedUpdates::covers(found->second, update.version)) {
            continue;
        }
        told[update.app.name()] = update.version;
        fresh.push_back(update);
    }
    if (fresh.empty()) {
        return fresh;
    }
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [package, version] : told) {
        object[package.toStdString()] = version.toStdString();
    }
    pkg_core_ui::ZMPreferences::set(kKey, QString::fromStdString(object.dump()));
    if (windowActive) {
        fresh.clear();
    }
    return fresh;
}

QString UpdateNotices::text(const std::vector<AvailableUpdate>& updates) {
    QStringList named;
    for (const AvailableUpdate& update : updates) {
        if (named.size() == kNamedInText) {
            named << QStringLiteral("…");
            break;
        }
        named << update.app.description() + QLatin1Char(' ') + update.version;
    }
    if (updates.size() == 1) {
        return named.constFirst() + QStringLiteral(" is available.");
    }
    return QStringLiteral("%1 updates are available: %2.")
        .arg(updates.size())
        .arg(named.join(QStringLiteral(", ")));
}

}  // namespace skarvel
