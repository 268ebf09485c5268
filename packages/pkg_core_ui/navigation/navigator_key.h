#pragma once

#include <QPointer>
#include <QWidget>

namespace pkg_core_ui {

// The one handle on the application's main window, for code that runs outside a widget's
// own handlers (window listener, error reports) and must reach the widget tree.
class NavigatorKey {
public:
    NavigatorKey() = delete;

    // The widget that currently holds the key, or nullptr before it is built or after it
    // is gone.
    static QWidget* currentContext();

    static void attach(QWidget* holder);
};

}  // namespace pkg_core_ui
