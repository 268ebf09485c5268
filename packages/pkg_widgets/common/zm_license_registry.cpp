/*
 * Keeps the licences in one static list created on first use, so registration works even during
 * static initialisation; licenses() returns a separate copy.
 */
#include "pkg_widgets/common/zm_license_registry.h"

namespace pkg_widgets {

namespace {
QList<ZMLicenseEntry>& registry() {
    static QList<ZMLicenseEntry> entries;
    return entries;
}
}  // namespace

void ZMLicenseRegistry::addLicense(ZMLicenseEntry entry) {
    registry().append(std::move(entry));
}

QList<ZMLicenseEntry> ZMLicenseRegistry::licenses() {
    return registry();
}

void ZMLicenseRegistry::reset() {
    registry().clear();
}

}  // namespace pkg_widgets
