/*
 * Keeps the current widget in one shared QPointer, which turns null by itself when the widget is
 * destroyed.
 */
#include "pkg_core_ui/navigation/navigator_key.h"

namespace pkg_core_ui {

namespace {
QPointer<QWidget>& holder() {
    static QPointer<QWidget> instance;
    return instance;
}
}  // namespace

QWidget* NavigatorKey::currentContext() {
    return holder().data();
}

void NavigatorKey::attach(QWidget* widget) {
    holder() = widget;
}

}  // namespace pkg_core_ui
