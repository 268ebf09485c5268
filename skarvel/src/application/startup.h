#pragma once

#include <QString>

#include <QWidget>

namespace pkg_core_ui {
class IApplication;
}

namespace skarvel {

// The names under which the user's settings are stored, and the window's name and icon.
void setApplicationIdentity();
// Only the names under which the settings are stored: the console modes read them too.
void setSettingsIdentity();

// The shared models, in their fixed order, above the application root. Each model is
// created once, here; an entry's creation can see the entries before it, never after.
// The returned top-level widget is the program's window.
// applicationsRoot: the folder the catalogue scans.
QWidget* buildApplicationTree(pkg_core_ui::IApplication& application,
                              const QString& applicationsRoot = QStringLiteral("/Applications"));

// Registers the licences the about box shows: the program's own and those of the libraries
// and icons it ships with.
void initLicense();

}  // namespace skarvel
