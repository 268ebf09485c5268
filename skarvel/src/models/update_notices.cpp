#include "models/update_notices.h"

#include <QStringList>

#include "models/package_versions.h"
#include "models/skipped_updates.h"

namespace skarvel {

namespace {
constexpr int kNamedInText = 3;
}  // namespace

const QString UpdateNotices::kKey = QStringLiteral("updates.notified");

std::map<QString, QString> UpdateNotices::read() {
    return readPackageVersions(kKey);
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
    writePackageVersions(kKey, told);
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
