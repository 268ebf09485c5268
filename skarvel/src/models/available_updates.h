#pragma once

#include <QString>

#include <vector>

#include "pkg_core/vo/zm_build_version.h"
#include "pkg_widgets/services/zm_version_check.h"
#include "vo/app_info.h"

namespace skarvel {

// A newer version of a listed application whose installer is offered and that the user has
// not skipped.
struct AvailableUpdate {
    AppInfo app;
    QString version;
};

// The build-version record a check of app asks about: its package and installed version.
pkg_core::ZMBuildVersion recordOf(const AppInfo& app);

// The updates among answers for applications, in the list's order: offered, not skipped, and
// each package at a version once (two bundles of one package are one download).
std::vector<AvailableUpdate> availableUpdates(
    const std::vector<AppInfo>& applications,
    const std::vector<pkg_widgets::ZMVersionCheckResult>& answers);

// "Skarvel", or "Skarvel — 3 updates" / "Skarvel — 1 update".
QString windowTitleFor(int updates);

}  // namespace skarvel
