#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "vo/app_info.h"

namespace skarvel {

// One section of the catalogue: a group and its applications that pass the filter.
struct CatalogueGroup {
    QString title;
    std::vector<AppInfo> applications;
};

// The catalogue as the page lays it out, worked out from the list alone.
struct CatalogueGroups {
    // "Frequently used": the used names that are in the list and pass the filter, in the
    // order of used; none at all when nothing was used (the section then goes).
    std::optional<std::vector<AppInfo>> frequentlyUsed;
    // The groups with an application that passes the filter, in the order of their first
    // application; the applications keep the list's order.
    std::vector<CatalogueGroup> shown;
    // Every group of the list, filtered out or not: a section of any other group goes.
    QSet<QString> existing;
};

// Whether app passes the filter: an empty text passes everything, else the description
// contains it, ignoring case.
bool matchesFilter(const AppInfo& app, const QString& filterText);

// Groups applications by the group text of their description (AppInfo::split).
CatalogueGroups groupCatalogue(const std::vector<AppInfo>& applications, const QStringList& used,
                               const QString& filterText);

}  // namespace skarvel
