/*
 * Ties six dependency sections to their keys over one shared type, which owns its dependencies
 * through unique_ptr and does the writing; the derived classes only pass their key to the
 * inherited constructor.
 */
#pragma once

#include "pkg_pubspec/interfaces/dependency.h"
#include "pkg_pubspec/vo/key_list.h"

#include <memory>

namespace pkg_pubspec {

// A keyed list of dependencies, written as a map ordered by sortKey.
class DependencyList : public KeyList<std::unique_ptr<Dependency>> {
public:
    using KeyList::KeyList;

    // An absent list leaves map untouched, while a present but empty one is written as its key
    // with an empty map.
    void toJson(Json& map) const;
};

// The six dependency lists differ only in their key.
class Dependencies : public DependencyList {
public:
    // toJson writes the list under this key, so changing it changes the output.
    Dependencies() : DependencyList(QStringLiteral("dependencies"), true) {}
};

class DevDependencies : public DependencyList {
public:
    DevDependencies() : DependencyList(QStringLiteral("dev_dependencies"), true) {}
};

class DependencyOverrides : public DependencyList {
public:
    DependencyOverrides() : DependencyList(QStringLiteral("dependency_overrides"), true) {}
};

class ZMDependencies : public DependencyList {
public:
    ZMDependencies() : DependencyList(QStringLiteral("zm_dependencies"), true) {}
};

class ZMDevDependencies : public DependencyList {
public:
    ZMDevDependencies() : DependencyList(QStringLiteral("zm_dev_dependencies"), true) {}
};

class ZMDependencyOverrides : public DependencyList {
public:
    ZMDependencyOverrides() : DependencyList(QStringLiteral("zm_dependency_overrides"), true) {}
};

}  // namespace pkg_pubspec
