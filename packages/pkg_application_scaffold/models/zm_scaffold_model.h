#pragma once

#include "pkg_state_management/models/zm_change_notifier.h"

namespace pkg_application_scaffold {

// The notifier every scaffold rebuilds on. Its flags are for pages that want to hide parts
// of the frame; this program sets none of them.
class ZMScaffoldModel : public pkg_state_management::ZMChangeNotifier {
    Q_OBJECT

public:
    explicit ZMScaffoldModel(QObject* parent = nullptr) : ZMChangeNotifier(parent) {}

    bool hideAppBar = false;
    bool hideDrawer = false;
    bool hideBottomBar = false;
    bool fullScreen = false;
};

}  // namespace pkg_application_scaffold
