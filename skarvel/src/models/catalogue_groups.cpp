/*
 * Sorts the flat application list into catalogue sections in one pass, after picking out the used
 * applications by name, with the same filter applied to both.
 */
#include "models/catalogue_groups.h"

#include <algorithm>
#include <unordered_map>

#include "pkg_core/extensions/string_extension.h"

namespace skarvel {

bool matchesFilter(const AppInfo& app, const QString& filterText) {
    return filterText.isEmpty() ||
           pkg_core::StringExtension::containsIgnoreCase(app.description(), filterText);
}

CatalogueGroups groupCatalogue(const std::vector<AppInfo>& applications, const QStringList& used,
                               const QString& filterText) {
    CatalogueGroups groups;
    if (!used.isEmpty()) {
        std::vector<AppInfo> entries;
        for (const QString& name : used) {
            auto found = std::find_if(applications.begin(), applications.end(),
                                      [&name](const AppInfo& app) { return app.name() == name; });
            if (found != applications.end() && matchesFilter(*found, filterText)) {
                entries.push_back(*found);
            }
        }
        // Set even when no used name passed the filter: an empty section is not the same as no
        // section.
        groups.frequentlyUsed = std::move(entries);
    }

    std::unordered_map<QString, std::size_t> index;
    for (const AppInfo& app : applications) {
        const QString group = AppInfo::split(app.description());
        groups.existing.insert(group);
        if (!matchesFilter(app, filterText)) {
            continue;
        }
        // The index holds positions in shown, which stay valid as the vector grows. For groups A,
        // B, A the first two get 0 and 1, and the third finds 0 again and joins the first section.
        auto [at, added] = index.try_emplace(group, groups.shown.size());
        if (added) {
            groups.shown.push_back({group, {}});
        }
        groups.shown[at->second].applications.push_back(app);
    }
    return groups;
}

}  // namespace skarvel
