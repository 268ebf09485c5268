#pragma once

#include <QWidget>

namespace pkg_core_ui {
class IApplication;
}

namespace skarvel {

// The names under which the user's settings are stored.
void setApplicationIdentity();

// The shared models, in their fixed order, above the application root. Each model is
// created once, here; an entry's creation can see the entries before it, never after.
// The returned top-level widget is the program's window.
QWidget* buildApplicationTree(pkg_core_ui::IApplication& application);

}  // namespace skarvel
