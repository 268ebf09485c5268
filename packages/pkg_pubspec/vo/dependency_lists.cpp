/*
 * Writes a present list as one map entry, sorting borrowed pointers so that the list itself keeps
 * its order.
 */
#include "pkg_pubspec/vo/dependency_lists.h"

#include <algorithm>

namespace pkg_pubspec {

void DependencyList::toJson(Json& map) const {
    if (!isPresent()) {
        return;
    }
    std::vector<std::pair<QString, const Dependency*>> sorted;
    sorted.reserve(value()->size());
    for (const auto& dependency : *value()) {
        sorted.emplace_back(dependency->sortKey(), dependency.get());
    }
    // Dependencies with equal sort keys keep their list order, so the same list gives the same
    // output.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Json specs = Json::object();
    for (const auto& entry : sorted) {
        entry.second->toJson(specs);
    }
    map[key().toStdString()] = std::move(specs);
}

}  // namespace pkg_pubspec
