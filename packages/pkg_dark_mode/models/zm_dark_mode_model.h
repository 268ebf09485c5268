#pragma once

#include "pkg_dark_mode/enums/zm_theme_mode.h"
#include "pkg_state_management/models/zm_change_notifier.h"

namespace pkg_dark_mode {

// The light or dark appearance in force, kept under the preference "theme.mode".
class ZMDarkModeModel : public pkg_state_management::ZMChangeNotifier {
    Q_OBJECT

public:
    static inline const QString kPreferenceKey = QStringLiteral("theme.mode");

    explicit ZMDarkModeModel(QObject* parent = nullptr);

    ZMThemeMode themeMode() const { return themeMode_; }

    // Applies the stored mode, if any. A stored text that names no mode throws
    // std::invalid_argument and leaves the mode and the store as they were.
    void load();

    // Flips between light and dark, stores the new mode's name and notifies.
    void toggleMode();

private:
    ZMThemeMode themeMode_ = ZMThemeMode::light;
};

}  // namespace pkg_dark_mode
