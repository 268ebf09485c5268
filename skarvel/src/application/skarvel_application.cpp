/*
 * Wraps Qt's event delivery so that an escaping exception ends as an error report.
 */
#include "skarvel_application.h"

#include "pkg_core_ui/errors/zm_error_hook.h"

namespace skarvel {

SkarvelApplication::SkarvelApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool SkarvelApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        pkg_core_ui::ZMErrorHook::report(
            pkg_core_ui::ZMErrorDetails::fromException(std::current_exception()));
        // The sender sees the event as not handled, and the event loop goes on.
        return false;
    }
}

}  // namespace skarvel
