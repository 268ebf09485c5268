/*
 * Holds the theme mode and keeps preference and listeners in step with it; load() applies a
 * differing stored mode through toggleMode().
 */
#include "pkg_dark_mode/models/zm_dark_mode_model.h"

#include "pkg_core_ui/preferences/zm_preferences.h"

namespace pkg_dark_mode {

ZMDarkModeModel::ZMDarkModeModel(QObject* parent) : ZMChangeNotifier(parent) {}

void ZMDarkModeModel::load() {
    const std::optional<QString> stored = pkg_core_ui::ZMPreferences::getString(kPreferenceKey);
    if (!stored.has_value()) {
        return;
    }
    if (themeModeByName(*stored) != themeMode_) {
        toggleMode();
    }
}

void ZMDarkModeModel::toggleMode() {
    themeMode_ = themeMode_ == ZMThemeMode::light ? ZMThemeMode::dark : ZMThemeMode::light;
    // The store is updated before the notification, so a listener that reads the preference finds
    // the new name.
    pkg_core_ui::ZMPreferences::set(kPreferenceKey, themeModeName(themeMode_));
    notifyListeners();
}

}  // namespace pkg_dark_mode
