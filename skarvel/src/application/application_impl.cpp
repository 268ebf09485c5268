/*
 * Passes each cookie through to ZMPreferences under its own key, so a missing one and one stored
 * empty read alike.
 */
#include "application_impl.h"

#include "pkg_core_ui/preferences/zm_preferences.h"

namespace skarvel {

QString ApplicationImpl::getCookie(const QString& key) const {
    return pkg_core_ui::ZMPreferences::getString(key).value_or(QString());
}

void ApplicationImpl::setCookie(const QString& key, const QString& value) {
    pkg_core_ui::ZMPreferences::set(key, value);
}

}  // namespace skarvel
