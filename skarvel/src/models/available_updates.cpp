/*
 * Joins version-check answers to the listed applications by a key of name and installed version,
 * then drops skipped versions and repeats. The list drives the second loop, which gives the result
 * its order.
 */
#include "models/available_updates.h"

#include <QHash>
#include <QSet>

#include "models/skipped_updates.h"

namespace skarvel {

pkg_core::ZMBuildVersion recordOf(const AppInfo& app) {
    return pkg_core::ZMBuildVersion(app.name(), QString(), QString(), app.version());
}

std::vector<AvailableUpdate> availableUpdates(
    const std::vector<AppInfo>& applications,
    const std::vector<pkg_widgets::ZMVersionCheckResult>& answers) {
    // Points into answers, which outlives the map; a later answer with the same key replaces an
    // earlier one.
    QHash<QString, const pkg_widgets::ZMVersionCheckResult*> offered;
    for (const pkg_widgets::ZMVersionCheckResult& answer : answers) {
        if (answer.offered && answer.latest.has_value() && !answer.installerFile.isEmpty()) {
            // The newline keeps the parts apart: without it "App1" at "2.0" and "App" at "12.0"
            // would share a key.
            offered.insert(answer.package + QLatin1Char('\n') + answer.installed, &answer);
        }
    }
    std::vector<AvailableUpdate> updates;
    if (offered.isEmpty()) {
        return updates;  // the settings are not read for nothing (at start, for one)
    }
    // The skips are read once, not once per application.
    const std::map<QString, QString> skips = SkippedUpdates::read();
    QSet<QString> taken;
    for (const AppInfo& app : applications) {
        const pkg_widgets::ZMVersionCheckResult* answer =
            offered.value(app.name() + QLatin1Char('\n') + recordOf(app).versionNumber());
        if (answer == nullptr) {
            continue;
        }
        const QString& version = *answer->latest;
        const auto skipped = skips.find(app.name());
        if (skipped != skips.end() && SkippedUpdates::covers(skipped->second, version)) {
            continue;
        }
        // Keyed by the new version, not the installed one: bundles at 1.0 and 1.1 that are both
        // offered 2.0 give one update, for the first listed.
        const QString key = app.name() + QLatin1Char('\n') + version;
        if (taken.contains(key)) {
            continue;
        }
        taken.insert(key);
        updates.push_back({app, version});
    }
    return updates;
}

QString windowTitleFor(int updates) {
    if (updates <= 0) {
        return QStringLiteral("Skarvel");
    }
    return updates == 1 ? QStringLiteral("Skarvel \u2014 1 update")
                        : QStringLiteral("Skarvel \u2014 %1 updates").arg(updates);
}

}  // namespace skarvel
