#pragma once

#include <QObject>

#include <map>

#include "pkg_state_management/models/zm_change_notifier.h"
#include "pkg_themes/enums/zm_theme.h"
#include "pkg_themes/theme_data/zm_theme_data.h"

namespace pkg_themes {

struct ZMThemePair {
    ZMThemeData dark;
    ZMThemeData light;
};

// The light and dark variant of every catalogue entry and the entry in use (Zelmor). Nothing
// changes the entry, so the model never notifies.
class ZMThemeModel : public pkg_state_management::ZMChangeNotifier {
    Q_OBJECT

public:
    // Takes every entry from its class's shared instance, building those on first use.
    explicit ZMThemeModel(QObject* parent = nullptr);

    const ZMThemeData& light() const;
    const ZMThemeData& dark() const;
    ZMTheme current() const { return current_; }
    const std::map<ZMTheme, ZMThemePair>& themes() const { return themes_; }

private:
    std::map<ZMTheme, ZMThemePair> themes_;
    ZMTheme current_ = ZMTheme::Zelmor;
};

}  // namespace pkg_themes
